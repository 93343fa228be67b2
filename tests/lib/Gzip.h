/*
 * Gzip-compresses a string in memory with zlib in a single pass at the highest level.
 */
#pragma once
// gzip-compresses bytes in memory, as the update server's files are.

#include <zlib.h>

#include <string>

inline std::string Gzip(const std::string& bytes)
{
    z_stream stream {};
    // Adding 16 to the window size of 15 makes zlib write a gzip header and trailer instead of a
    // zlib wrapper.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The bound plus slack lets a single Z_FINISH call complete the stream, and total_out then
    // gives the length to keep.
    std::string out(deflateBound(&stream, uLong(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
