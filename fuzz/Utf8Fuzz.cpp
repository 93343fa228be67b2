// UTF-8 from the network, decoded in pieces of any size: the same text as in one piece.

#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t piece = 1 + data[0] % 7;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t count = size - 1;
    std::wstring whole, pieces;
    CUtf8Decoder one;
    one.Append(bytes, count, whole);
    one.Finish(whole);
    CUtf8Decoder many;
    for (std::size_t at = 0; at < count; at += piece)
        many.Append(bytes + at, std::min(piece, count - at), pieces);
    many.Finish(pieces);
    if (whole != pieces)
        __builtin_trap();
    return 0;
}
