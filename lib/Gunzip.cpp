/*
 * Unpacks a gzip file into a target file with zlib. GunzipFile creates or truncates the target,
 * and Unpack copies the inflated data across in 2048-byte blocks. Once the target exists, any
 * failure deletes it, so a false result leaves no partial file. Failures include missing gzip
 * magic, a raised stop flag, a read, write or close error, and output past the limit.
 */
#include "Gunzip.h"

#include "platform/Files.h"
#include "platform/Module.h"

#include <zlib.h>

#include <cstdio>

namespace {

constexpr unsigned kBlock = 2048;

// zlib would copy a file without a gzip header through unchanged; a download that is not
// gzip is a damaged one here.
bool HasGzipHeader(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char magic[2] = {};
    const bool ok = std::fread(magic, 1, 2, file) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
    std::fclose(file);
    return ok;
}

bool Unpack(const std::string& source, HANDLE out, std::uint64_t limit, const std::atomic<bool>* stop)
{
    if (!HasGzipHeader(source))
        return false;
    gzFile in = gzopen(source.c_str(), "rb");
    if (!in)
        return false;
    char block[kBlock];
    bool ok = true;
    std::uint64_t total = 0;
    for (;;) {
        if (stop && *stop) {
            ok = false;
            break;
        }
        const int read = gzread(in, block, kBlock);
        if (read < 0) {
            ok = false;
            break;
        }
        if (read == 0)
            break;
        total += unsigned(read);
        // Checked before writing, so the target never exceeds the limit: with limit 4096, the
        // third full block brings total to 6144 and fails before it is written.
        if (total > limit) {
            ok = false;
            break;
        }
        DWORD written = 0;
        if (!WriteFile(out, block, DWORD(read), &written, nullptr) || written != DWORD(read)) {
            ok = false;
            break;
        }
    }
    // A stream cut short reads as a clean end; only the close tells (Z_BUF_ERROR).
    int error = Z_OK;
    gzerror(in, &error);
    const int closed = gzclose_r(in);
    return ok && error == Z_OK && closed == Z_OK;
}

}

bool GunzipFile(const std::wstring& source, const std::wstring& target, std::uint64_t limit,
                const std::atomic<bool>* stop)
{
    HANDLE out = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return false;
    bool ok = Unpack(Device::ToUtf8(source), out, limit, stop);
    // Flushing first makes the flush run even after a failure, and a failed flush fails the whole
    // call.
    ok = FlushFileBuffers(out) && ok;
    CloseHandle(out);
    if (!ok)
        DeleteFileW(target.c_str());
    return ok;
}
