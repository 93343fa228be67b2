// Unpacking a downloaded gzip file, with the output limit the data job uses (smaller here,
// so a bomb is found quickly).

#include "Gunzip.h"

#include "FuzzFolder.h"

#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::uint64_t kLimit = 1u << 20;
    const FuzzFolder& folder = FuzzFolder::Get();
    folder.Write("data/in.tmp", data, size);
    const std::wstring target = folder.Data("out.new");
    const bool ok = GunzipFile(folder.Data("in.tmp"), target, kLimit);
    std::error_code error;
    const auto written = std::filesystem::file_size(folder.Path() + "data/out.new", error);
    if (ok ? (error || written > kLimit) : !error)
        __builtin_trap(); // over the limit, or a failure that left its file behind
    return 0;
}
