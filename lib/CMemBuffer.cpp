/*
 * Holds a byte block with a cursor, either owned (allocated here, loaded from a file or grown by
 * writes) or attached for reading only. Values go through ReadRaw and write_data little-endian,
 * and these two move the cursor. A read past the end yields zeros, parks the cursor at the end and
 * sets m_overrun, so a run of reads needs one check afterwards. Writes grow only owned blocks, and
 * XOR scrambles an owned block with a key from the registry or a built-in default.
 */
#include "CMemBuffer.h"
#include "ScrambleKey.h"

#include "platform/Files.h"
#include "platform/Module.h"
#include "platform/Registry.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

const char* ScrambleKey()
{
    // Read once: the key cannot change under files already read.
    static const std::string key = [] {
        const std::string setting = Device::ToUtf8(Device::RegistryString(
            HKEY_LOCAL_MACHINE, L"Software\\Quillfern\\Horavista", L"ScrambleKey", L""));
        // The setting is used only when it has exactly kScrambleKeyLength characters, all digits
        // or uppercase A to F; otherwise the default key applies.
        const bool valid = setting.size() == kScrambleKeyLength
            && setting.find_first_not_of("0123456789ABCDEF") == std::string::npos;
        return valid ? setting : std::string(kDefaultScrambleKey);
    }();
    return key.c_str();
}

// Starts owned with no block, so the first write allocates through realloc of a null pointer.
CMemBuffer::CMemBuffer()
    : m_owned(true)
{
}

CMemBuffer::~CMemBuffer()
{
    Free();
}

void CMemBuffer::Free()
{
    // Freeing an owned block also drops ownership, so after Free the buffer is empty and unowned
    // and writes fail until load_buffer succeeds.
    if (m_owned && m_data) {
        std::free(m_data);
        m_owned = false;
    }
    if (!m_owned) {
        m_data = nullptr;
        m_size = 0;
        m_position = 0;
    }
    m_overrun = false;
}

void CMemBuffer::attach(const char* data, unsigned long size)
{
    Free();
    m_owned = false;
    // Null data, or a size beyond 32 bits, leaves the buffer empty and unowned.
    if (!data || size > std::numeric_limits<std::uint32_t>::max())
        return;
    // Attached memory is never written (see the header), so shedding const is safe here.
    m_data = reinterpret_cast<unsigned char*>(const_cast<char*>(data));
    m_size = std::uint32_t(size);
    m_position = 0;
}

bool CMemBuffer::load_buffer(const WCHAR* path)
{
    Free();
    m_owned = false;
    m_data = nullptr;
    m_size = 0;
    m_position = 0;

    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD length = GetFileSize(file, &high);
    // Files of 4 GiB or more, whose size needs the high word, are refused.
    if (length == INVALID_FILE_SIZE || high != 0) {
        CloseHandle(file);
        return false;
    }
    // An empty file still gets a one-byte block so m_data is not null, with m_size 0.
    auto* block = static_cast<unsigned char*>(std::malloc(length ? length : 1));
    if (!block) {
        CloseHandle(file);
        return false;
    }
    DWORD done = 0;
    const BOOL ok = ReadFile(file, block, length, &done, nullptr);
    CloseHandle(file);
    if (!ok) {
        std::free(block);
        return false;
    }
    // A file that shrank while being read keeps what was read; nothing beyond is exposed.
    m_data = block;
    m_size = done;
    m_owned = true;
    return true;
}

bool CMemBuffer::save_buffer(const WCHAR* path, int count)
{
    // A count of 0 means the whole buffer, limited to the largest int.
    if (count == 0)
        count = int(std::min<std::uint32_t>(m_size, std::numeric_limits<int>::max()));
    if (!path || count < 0 || std::uint32_t(count) > m_size)
        return false;

    // Writes and flushes a sibling .tmp file and only then moves it over the target; on any
    // failure the temporary is deleted and the target is left as it was.
    const std::wstring temporary = std::wstring(path) + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    const bool written = WriteFile(file, m_data, DWORD(count), &done, nullptr) && done == DWORD(count)
        && FlushFileBuffers(file);
    CloseHandle(file);
    if (!written || !MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

void CMemBuffer::set_offset(unsigned long offset)
{
    // Clears m_overrun, unlike skip, and may place the cursor past the end, where the next read
    // fails.
    m_position = std::uint32_t(std::min<unsigned long>(offset, std::numeric_limits<std::uint32_t>::max()));
    m_overrun = false;
}

void CMemBuffer::skip(unsigned long count)
{
    // Clamped at the 32-bit maximum instead of wrapping; there is no check against the size.
    const unsigned long target = std::min<unsigned long>(std::uint64_t(m_position) + count, std::numeric_limits<std::uint32_t>::max());
    m_position = std::uint32_t(target);
}

void CMemBuffer::XOR(unsigned long count)
{
    if (!m_owned || !m_data)
        return;
    const char* key = ScrambleKey();
    // Only the first min(count, size) bytes change, each XORed with the key character at its index
    // modulo kScrambleKeyLength; a second pass with the same count restores them.
    const std::uint32_t n = std::uint32_t(std::min<unsigned long>(count, m_size));
    for (std::uint32_t i = 0; i < n; ++i)
        m_data[i] ^= static_cast<unsigned char>(key[i % kScrambleKeyLength]);
}

bool CMemBuffer::ReadRaw(void* out, unsigned int count)
{
    // The first test keeps the subtraction from wrapping when the cursor is past the end; with
    // size 10 and cursor 8, a 4-byte read fails because only 2 bytes remain.
    if (m_position > m_size || m_size - m_position < count) {
        std::memset(out, 0, count);
        m_position = m_size;
        m_overrun = true;
        return false;
    }
    if (count)
        std::memcpy(out, m_data + m_position, count);
    m_position += count;
    return true;
}

std::uint32_t CMemBuffer::ReadU32()
{
    unsigned char b[4];
    ReadRaw(b, 4);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

char CMemBuffer::read_char() { return char(read_uchar()); }

unsigned char CMemBuffer::read_uchar()
{
    unsigned char b = 0;
    ReadRaw(&b, 1);
    return b;
}

bool CMemBuffer::read_bool() { return read_uchar() != 0; }

short CMemBuffer::read_short() { return short(read_ushort()); }

unsigned short CMemBuffer::read_ushort()
{
    unsigned char b[2];
    ReadRaw(b, 2);
    return static_cast<unsigned short>(b[0] | b[1] << 8);
}

int CMemBuffer::read_int() { return std::int32_t(ReadU32()); }
unsigned int CMemBuffer::read_uint() { return ReadU32(); }
long CMemBuffer::read_long() { return std::int32_t(ReadU32()); }
unsigned long CMemBuffer::read_ulong() { return ReadU32(); }

float CMemBuffer::read_float()
{
    const std::uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double CMemBuffer::read_double()
{
    unsigned char b[8];
    ReadRaw(b, 8);
    std::uint64_t bits = 0;
    // b[7] goes in first and ends up highest, so b[0] is the least significant byte, as in
    // ReadU32.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | b[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

char* CMemBuffer::read_string()
{
    std::memset(m_string, 0, sizeof m_string);
    unsigned char length = 0;
    // The zeroed buffer terminates the text; a failed length read returns an empty string, and so
    // does a body read that falls short.
    if (ReadRaw(&length, 1) && !ReadRaw(m_string, length))
        m_string[0] = '\0';
    return m_string;
}

bool CMemBuffer::read_data(void* out, unsigned int count)
{
    if (!out)
        return false;
    return ReadRaw(out, count);
}

bool CMemBuffer::write_data(const void* data, unsigned int count)
{
    if (!data && count)
        return false;
    const std::uint64_t end = std::uint64_t(m_position) + count;
    // Only a write ending strictly below the size goes in place; one reaching the exact end also
    // grows, so size 10, cursor 6 and 4 bytes give a block of 1038.
    if (end < m_size) {
        if (!m_owned)
            return false;
        if (count)
            std::memcpy(m_data + m_position, data, count);
        m_position += count;
        return true;
    }
    if (!m_owned)
        return false;

    // Grow by the write's length plus a 1024-byte reserve; a cursor moved past the end
    // grows the block up to the cursor first.
    const std::uint64_t base = std::max<std::uint64_t>(m_size, m_position);
    const std::uint64_t newSize = base + count + 1024;
    if (newSize > std::numeric_limits<std::uint32_t>::max())
        return false;
    auto* grown = static_cast<unsigned char*>(std::realloc(m_data, std::size_t(newSize)));
    if (!grown)
        return false;
    // Zeroes from the old end or the cursor, whichever is lower, to the new end: size 100, cursor
    // 120 and 4 bytes give 1148 bytes with 100 to 1147 cleared before the write at 120.
    const std::uint32_t wipeFrom = std::min(m_position, m_size);
    std::memset(grown + wipeFrom, 0, std::size_t(newSize - wipeFrom));
    m_data = grown;
    m_size = std::uint32_t(newSize);
    if (count)
        std::memcpy(m_data + m_position, data, count);
    m_position += count;
    return true;
}

bool CMemBuffer::WriteU16(std::uint16_t value)
{
    const unsigned char b[2] = { static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8) };
    return write_data(b, 2);
}

bool CMemBuffer::WriteU32(std::uint32_t value)
{
    const unsigned char b[4] = { static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24) };
    return write_data(b, 4);
}

bool CMemBuffer::write_char(char value) { return write_data(&value, 1); }
bool CMemBuffer::write_uchar(unsigned char value) { return write_data(&value, 1); }
bool CMemBuffer::write_bool(bool value) { return write_uchar(value ? 1 : 0); }
bool CMemBuffer::write_short(short value) { return WriteU16(std::uint16_t(value)); }
bool CMemBuffer::write_ushort(unsigned short value) { return WriteU16(value); }
bool CMemBuffer::write_int(int value) { return WriteU32(std::uint32_t(value)); }
bool CMemBuffer::write_uint(unsigned int value) { return WriteU32(value); }
bool CMemBuffer::write_long(long value) { return WriteU32(std::uint32_t(value)); }
bool CMemBuffer::write_ulong(unsigned long value) { return WriteU32(std::uint32_t(value)); }

bool CMemBuffer::write_float(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteU32(bits);
}

bool CMemBuffer::write_double(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(bits >> (8 * i));
    return write_data(b, 8);
}

bool CMemBuffer::write_string(const char* text)
{
    if (!text)
        text = "";
    // The length is stored in one byte, so a 300-character text writes a length of 44 and only its
    // first 44 bytes.
    const auto length = static_cast<unsigned char>(std::strlen(text) % 256);
    if (!write_uchar(length))
        return false;
    return write_data(text, length);
}
