#pragma once
// The one binary record buffer: a growable block of bytes with a cursor and little-endian
// readers and writers. Its encoding is the encoding of every data and user file:
// integers little-endian and unaligned, IEEE floats, strings as one length byte plus at
// most 255 bytes of 8-bit text, no tags and no padding.
//
// Bounds: nothing here touches memory outside the block. A read that would pass the end
// yields zero bytes (0, or an empty string), leaves the cursor at the end and sets the
// overrun flag, which format readers check to tell a whole record from a cut one.
//
// One thread at a time; the string returned by read_string lives until the next
// read_string on the same buffer.

#include "platform/Types.h"

#include <cstddef>

class CMemBuffer {
public:
    CMemBuffer();
    ~CMemBuffer();
    CMemBuffer(const CMemBuffer&) = delete;
    CMemBuffer& operator=(const CMemBuffer&) = delete;

    // Releases an owned block; an attached block is only let go. Size and cursor become 0.
    void Free();

    // Reads the caller's memory in place: never frees, grows or writes it. Writers and XOR
    // refuse to change an attached block, since it is usually a read-only file mapping.
    void attach(const char* data, unsigned long size);

    // Reads a whole existing file into a new owned block. False when it cannot be opened
    // or read; the buffer is then empty.
    bool load_buffer(const WCHAR* path);

    // Writes the first `count` bytes (0: the whole block, reserve included) to `path`.
    // The bytes go to a temporary file beside it that replaces `path` only once complete,
    // so a failed save leaves the old file whole. True exactly when all `count` were written.
    bool save_buffer(const WCHAR* path, int count);

    // Cursor moves are not checked; a cursor past the end makes the next read overrun.
    // set_offset also clears the overrun flag.
    void set_offset(unsigned long offset);
    void skip(unsigned long count);
    unsigned long currPosition() const { return m_position; }
    unsigned int bufferSize() const { return m_size; }
    const unsigned char* dataPtr() const { return m_data; }

    // True once a read has run past the end, until set_offset, attach, load_buffer or Free.
    bool overrun() const { return m_overrun; }

    // Scrambles or unscrambles the first `count` bytes in place with the format key,
    // counting the key position from the block's start. The cursor does not move.
    void XOR(unsigned long count);

    char read_char();
    unsigned char read_uchar();
    bool read_bool();
    short read_short();
    unsigned short read_ushort();
    int read_int();
    unsigned int read_uint();
    long read_long();
    unsigned long read_ulong();
    float read_float();
    double read_double();
    // Length byte, then that many bytes; NUL-terminated. Valid until the next read_string.
    char* read_string();
    // Copies `count` bytes to `out`; past the end the missing bytes are zero and the
    // result is false.
    bool read_data(void* out, unsigned int count);

    bool write_char(char value);
    bool write_uchar(unsigned char value);
    bool write_bool(bool value);
    bool write_short(short value);
    bool write_ushort(unsigned short value);
    bool write_int(int value);
    bool write_uint(unsigned int value);
    bool write_long(long value);
    bool write_ulong(unsigned long value);
    bool write_float(float value);
    bool write_double(double value);
    // Stores the text's length modulo 256, then that many bytes: keep texts to 255 bytes.
    bool write_string(const char* text);
    bool write_data(const void* data, unsigned int count);

private:
    // Copies up to `count` bytes at the cursor; zero-fills and flags what lies past the end.
    bool ReadRaw(void* out, unsigned int count);
    std::uint32_t ReadU32();
    bool WriteU32(std::uint32_t value);
    bool WriteU16(std::uint16_t value);

    unsigned char* m_data { nullptr };
    std::uint32_t m_size { 0 };
    std::uint32_t m_position { 0 };
    char m_string[256] {};
    bool m_owned { false };
    bool m_overrun { false };
};
