/*
 * Checks CMemBuffer, a reader and writer that moves a cursor over a byte block it either owns or
 * borrows through attach. A write that reaches the end of an owned block grows it by the old size
 * plus the write length plus 1024 zeroed bytes. Attached memory is never written and never grows.
 * Reads past the end yield zero, set overrun and leave the cursor at the end. XOR scrambles the
 * block from its start with a 14-character key. save_buffer and load_buffer move the block to and
 * from files, and a failed save keeps the old file.
 */
#include "CMemBuffer.h"
#include "ScrambleKey.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Copies the first count bytes from dataPtr, and the caller keeps count within bufferSize.
std::vector<unsigned char> Bytes(const CMemBuffer& buffer, unsigned count)
{
    return std::vector<unsigned char>(buffer.dataPtr(), buffer.dataPtr() + count);
}

// attach borrows the vector's memory, so the vector must outlive the buffer's use of it.
void Attach(CMemBuffer& buffer, const std::vector<unsigned char>& bytes)
{
    buffer.attach(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}

TEST(CMemBuffer, NewBufferGrowsByWriteLengthPlus1024)
{
    CMemBuffer buffer;
    EXPECT_EQ(buffer.bufferSize(), 0u);
    EXPECT_EQ(buffer.currPosition(), 0u);

    // A 4-byte int on an empty buffer reaches its end, so the block grows to 4 + 1024 = 1028
    // bytes, all zero past the written byte.
    ASSERT_TRUE(buffer.write_int(1));
    EXPECT_EQ(buffer.bufferSize(), 1028u);
    EXPECT_EQ(buffer.currPosition(), 4u);
    std::vector<unsigned char> expected(1028, 0);
    expected[0] = 1;
    EXPECT_EQ(Bytes(buffer, 1028), expected);

    // Reaching exactly the end grows too.
    buffer.set_offset(1020);
    // The double ends at 1020 + 8 = 1028, the old size, so the block grows by its 8 bytes plus
    // 1024.
    ASSERT_TRUE(buffer.write_double(2.5));
    EXPECT_EQ(buffer.bufferSize(), 1028u + 8 + 1024);
    EXPECT_EQ(buffer.currPosition(), 1028u);
}

TEST(CMemBuffer, GrowthZeroFillsTheNewReserve)
{
    CMemBuffer buffer;
    buffer.write_int(-1);   // size 1028
    buffer.set_offset(1024);
    buffer.write_int(-1);   // reaches the end: size 1028 + 4 + 1024 = 2056
    EXPECT_EQ(buffer.bufferSize(), 2056u);
    buffer.set_offset(2);
    // A 3000-byte write from offset 2 ends at 3002, past 2056, so the block grows to 2056 + 3000 +
    // 1024 = 6080. Byte 1, written by the first -1, is kept, and every byte from 3002 on is zero.
    std::vector<char> big(3000, 'x');
    ASSERT_TRUE(buffer.write_data(big.data(), unsigned(big.size())));
    EXPECT_EQ(buffer.bufferSize(), 2056u + 3000 + 1024);
    EXPECT_EQ(buffer.dataPtr()[1], 0xFF);
    EXPECT_EQ(buffer.dataPtr()[3001], 'x');
    for (unsigned i = 3002; i < buffer.bufferSize(); ++i)
        ASSERT_EQ(buffer.dataPtr()[i], 0) << i;
}

TEST(CMemBuffer, IntegersAreLittleEndianAndSigned)
{
    // FF FF reads as short -1 or ushort 65535, and 0x80 as char -128 or uchar 128. 01 02 03 04
    // reads as uint 0x04030201, low byte first.
    const std::vector<unsigned char> bytes { 0xFF, 0xFF, 0x80, 0x01, 0x02, 0x03, 0x04 };
    CMemBuffer buffer;
    Attach(buffer, bytes);
    EXPECT_EQ(buffer.read_short(), -1);
    buffer.set_offset(0);
    EXPECT_EQ(buffer.read_ushort(), 65535);
    EXPECT_EQ(buffer.read_char(), -128);
    buffer.set_offset(2);
    EXPECT_EQ(buffer.read_uchar(), 0x80);
    EXPECT_EQ(buffer.read_uint(), 0x04030201u);
    EXPECT_FALSE(buffer.overrun());
}

TEST(CMemBuffer, RoundTripsEveryFieldType)
{
    CMemBuffer buffer;
    buffer.write_char(-5);
    buffer.write_uchar(250);
    buffer.write_bool(true);
    buffer.write_short(-12345);
    buffer.write_ushort(54321);
    buffer.write_int(-7);
    buffer.write_uint(0xDEADBEEF);
    buffer.write_long(-2000000000L);
    buffer.write_ulong(4000000000UL);
    buffer.write_float(-1.5f);
    buffer.write_double(3.141592653589793);
    buffer.write_string("Wellington");
    const unsigned written = unsigned(buffer.currPosition());
    // char, uchar and bool take 1 byte each, short and ushort 2, int, uint, long, ulong and float
    // 4, and double 8. The string takes its 10 characters plus one length byte, for 46 bytes in
    // all.
    EXPECT_EQ(written, 1u + 1 + 1 + 2 + 2 + 4 + 4 + 4 + 4 + 4 + 8 + 11);

    buffer.set_offset(0);
    EXPECT_EQ(buffer.read_char(), -5);
    EXPECT_EQ(buffer.read_uchar(), 250);
    EXPECT_TRUE(buffer.read_bool());
    EXPECT_EQ(buffer.read_short(), -12345);
    EXPECT_EQ(buffer.read_ushort(), 54321);
    EXPECT_EQ(buffer.read_int(), -7);
    EXPECT_EQ(buffer.read_uint(), 0xDEADBEEFu);
    EXPECT_EQ(buffer.read_long(), -2000000000L);
    EXPECT_EQ(buffer.read_ulong(), 4000000000UL);
    EXPECT_EQ(buffer.read_float(), -1.5f);
    EXPECT_EQ(buffer.read_double(), 3.141592653589793);
    EXPECT_STREQ(buffer.read_string(), "Wellington");
    EXPECT_EQ(buffer.currPosition(), written);
    EXPECT_FALSE(buffer.overrun());
}

TEST(CMemBuffer, DoubleIsStoredLeastSignificantByteFirst)
{
    CMemBuffer buffer;
    buffer.write_double(1.0); // 0x3FF0000000000000
    EXPECT_EQ(Bytes(buffer, 8), (std::vector<unsigned char> { 0, 0, 0, 0, 0, 0, 0xF0, 0x3F }));
    buffer.set_offset(0);
    // Overwrites bytes 0 and 1 with 0 and 7 so they can be read back as booleans.
    buffer.write_bool(false);
    buffer.write_uchar(7);
    buffer.set_offset(0);
    EXPECT_FALSE(buffer.read_bool());
    EXPECT_TRUE(buffer.read_bool()); // any nonzero byte reads true
}

TEST(CMemBuffer, StringLengths)
{
    struct Row {
        std::size_t length;
        unsigned storedBytes;
        std::size_t readBack;
    };
    // Each row gives the length written, the bytes stored and the length read back. Up to 255
    // characters, a string takes n + 1 bytes behind a one-byte length. The length wraps modulo
    // 256: 256 stores only a 0 byte, and 300 stores 44 followed by 44 characters, 45 bytes in all.
    const Row rows[] = { { 0, 1, 0 }, { 1, 2, 1 }, { 255, 256, 255 }, { 256, 1, 0 }, { 300, 45, 44 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        const std::string text(row.length, 'a');
        CMemBuffer buffer;
        buffer.write_string(text.c_str());
        EXPECT_EQ(buffer.currPosition(), row.storedBytes);
        buffer.set_offset(0);
        EXPECT_EQ(std::strlen(buffer.read_string()), row.readBack);
    }
}

TEST(CMemBuffer, ReadsPastTheEndYieldZeroAndStayInside)
{
    // Length byte 5 but only two bytes follow.
    const std::vector<unsigned char> bytes { 5, 'a', 'b' };
    CMemBuffer buffer;
    Attach(buffer, bytes);
    // The length byte claims 5 bytes with only 2 left, so read_string yields an empty string, sets
    // overrun and leaves the cursor at the end, 3.
    EXPECT_STREQ(buffer.read_string(), "");
    EXPECT_TRUE(buffer.overrun());
    EXPECT_EQ(buffer.currPosition(), 3u);

    buffer.set_offset(1);
    EXPECT_FALSE(buffer.overrun());
    // From offset 1 only 2 of the int's 4 bytes remain, so the read yields 0, not a partial value.
    EXPECT_EQ(buffer.read_int(), 0);
    EXPECT_TRUE(buffer.overrun());
    EXPECT_EQ(buffer.currPosition(), 3u);

    // With the cursor far past the end, every read yields zero, and read_data zero-fills its
    // output and returns false.
    buffer.set_offset(1000);
    EXPECT_EQ(buffer.read_double(), 0.0);
    EXPECT_STREQ(buffer.read_string(), "");
    unsigned char out[4] = { 1, 2, 3, 4 };
    EXPECT_FALSE(buffer.read_data(out, 4));
    EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);

    buffer.set_offset(0);
    buffer.skip(0xFFFFFFF0ul);
    buffer.skip(0xFFFFFFF0ul); // no wrap-around to the start
    EXPECT_EQ(buffer.read_uchar(), 0);
    EXPECT_TRUE(buffer.overrun());
}

TEST(CMemBuffer, AttachedMemoryIsNeverWritten)
{
    std::vector<unsigned char> bytes { 1, 2, 3, 4 };
    const std::vector<unsigned char> original = bytes;
    CMemBuffer buffer;
    Attach(buffer, bytes);
    // The int from offset 0 ends at 4, the block's end, which would grow an owned block; borrowed
    // memory cannot grow, so the write fails.
    EXPECT_FALSE(buffer.write_int(0x7F7F7F7F)); // reaches the end
    EXPECT_FALSE(buffer.write_uchar(9));        // would fit, but the memory is borrowed
    // Even XOR leaves the borrowed bytes unchanged.
    buffer.XOR(4);
    EXPECT_EQ(bytes, original);
    EXPECT_EQ(buffer.bufferSize(), 4u);
    // The failed writes did not move the cursor, so a read from 0 still gives the original bytes.
    EXPECT_EQ(buffer.read_uint(), 0x04030201u);

    // Writing past a cursor moved beyond the end of borrowed memory fails too.
    buffer.set_offset(100);
    EXPECT_FALSE(buffer.write_int(1));
}

TEST(CMemBuffer, WriteAfterCursorMovedPastTheEndGrowsToCoverIt)
{
    CMemBuffer buffer;
    buffer.write_int(7);
    buffer.set_offset(5000);
    // From 5000 the 2-byte write ends at 5002, so the block grows to at least that size and gap
    // bytes such as 4999 are zero.
    ASSERT_TRUE(buffer.write_ushort(0xABCD));
    EXPECT_GE(buffer.bufferSize(), 5002u);
    EXPECT_EQ(buffer.dataPtr()[4999], 0);
    buffer.set_offset(5000);
    EXPECT_EQ(buffer.read_ushort(), 0xABCD);
}

TEST(CMemBuffer, XorTwiceIsIdentityAndIgnoresTheCursor)
{
    CMemBuffer buffer;
    const char text[] = "Kathmandu +05:45, a zone with a quarter hour";
    // sizeof text counts the terminating null, so the block holds the text and its null.
    buffer.write_data(text, sizeof text);
    buffer.set_offset(7);
    buffer.XOR(sizeof text);
    EXPECT_EQ(buffer.currPosition(), 7u);
    // Byte i is XORed with key character i mod 14, from the block's start.
    EXPECT_EQ(buffer.dataPtr()[0], static_cast<unsigned char>('K' ^ kDefaultScrambleKey[0]));
    // Byte 15 uses key character 15 mod 14 = 1.
    EXPECT_EQ(buffer.dataPtr()[15], static_cast<unsigned char>(text[15] ^ kDefaultScrambleKey[1]));
    buffer.XOR(sizeof text);
    EXPECT_EQ(std::memcmp(buffer.dataPtr(), text, sizeof text), 0);

    // A zero count changes nothing, and the two equal large calls cancel each other, so the text
    // comes back intact.
    buffer.XOR(0);
    buffer.XOR(1u << 30); // more than the block: stops at its end
    buffer.XOR(1u << 30);
    EXPECT_EQ(std::memcmp(buffer.dataPtr(), text, sizeof text), 0);
}

TEST(CMemBuffer, KeyIsFourteenUpperCaseHexDigits)
{
    // Only the form of the key is checked, never its value.
    const std::string key = ScrambleKey();
    ASSERT_EQ(key.size(), kScrambleKeyLength);
    for (char c : key)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
}

TEST(CMemBuffer, SaveWritesCountOrTheWholeBlock)
{
    TempFolder folder;
    const std::wstring path = folder.WideData("out.dat");
    CMemBuffer buffer;
    buffer.write_int(1);

    // A count of 0 saves the whole 1028-byte block, unused reserve included, while a positive
    // count saves that many bytes from the start.
    ASSERT_TRUE(buffer.save_buffer(path.c_str(), 0));
    EXPECT_EQ(folder.ReadFile("data/out.dat").size(), 1028u);
    ASSERT_TRUE(buffer.save_buffer(path.c_str(), int(buffer.currPosition())));
    EXPECT_EQ(folder.ReadFile("data/out.dat"), std::string("\x01\0\0\0", 4));

    // More than the block holds, or a negative count: refused, the old file stays.
    EXPECT_FALSE(buffer.save_buffer(path.c_str(), 5000));
    EXPECT_FALSE(buffer.save_buffer(path.c_str(), -1));
    // Both refusals leave the 4-byte file from the previous save.
    EXPECT_EQ(folder.ReadFile("data/out.dat").size(), 4u);
}

TEST(CMemBuffer, FailedSaveKeepsTheOldFile)
{
    TempFolder folder;
    folder.WriteFile("data/list.dat", "old contents");
    CMemBuffer buffer;
    buffer.write_string("new");
    // The temporary file's place is taken by a folder, so the write cannot start.
    std::filesystem::create_directory(folder.Data("list.dat.tmp"));
    EXPECT_FALSE(buffer.save_buffer(folder.WideData("list.dat").c_str(), 4));
    EXPECT_EQ(folder.ReadFile("data/list.dat"), "old contents");

    // A missing folder cannot be written either.
    EXPECT_FALSE(buffer.save_buffer(folder.WideData("missing/x.dat").c_str(), 4));
}

TEST(CMemBuffer, LoadReadsWholeFiles)
{
    TempFolder folder;
    // An empty file loads as an empty block, so the first read overruns.
    folder.WriteFile("data/empty.dat", "");
    folder.WriteFile("data/four.dat", std::string("\x2A\0\0\0", 4));

    CMemBuffer buffer;
    ASSERT_TRUE(buffer.load_buffer(folder.WideData("empty.dat").c_str()));
    EXPECT_EQ(buffer.bufferSize(), 0u);
    EXPECT_EQ(buffer.read_int(), 0);
    EXPECT_TRUE(buffer.overrun());

    ASSERT_TRUE(buffer.load_buffer(folder.WideData("four.dat").c_str()));
    EXPECT_EQ(buffer.bufferSize(), 4u);
    EXPECT_FALSE(buffer.overrun());
    EXPECT_EQ(buffer.read_int(), 42);

    // A failed load drops the previous block, leaving size 0 and null data. Unlike a fresh buffer,
    // which grows when written, it then refuses writes.
    EXPECT_FALSE(buffer.load_buffer(folder.WideData("missing.dat").c_str()));
    EXPECT_EQ(buffer.bufferSize(), 0u);
    EXPECT_EQ(buffer.dataPtr(), nullptr);
    EXPECT_FALSE(buffer.write_int(1)); // holds no block after a failed load
}

TEST(CMemBuffer, LoadOverAttachedMemoryLeavesItAlone)
{
    TempFolder folder;
    folder.WriteFile("data/four.dat", "abcd");
    std::vector<unsigned char> bytes { 9, 9 };
    CMemBuffer buffer;
    Attach(buffer, bytes);
    // The load replaces the attachment with a block of its own, so the borrowed vector keeps its
    // bytes.
    ASSERT_TRUE(buffer.load_buffer(folder.WideData("four.dat").c_str()));
    EXPECT_EQ(bytes, (std::vector<unsigned char> { 9, 9 }));
    EXPECT_EQ(buffer.bufferSize(), 4u);
    // The loaded block is owned: writes go in place.
    EXPECT_TRUE(buffer.write_uchar('X'));
    EXPECT_EQ(buffer.dataPtr()[0], 'X');
}
