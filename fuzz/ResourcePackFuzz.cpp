// A resource library beside the program (graphics.dll, flags.dll, a language pack): opened,
// and every resource its table names looked up, as strings, menus and raw bytes.

#include "platform/ResourcePack.h"
#include "platform/Resources.h"

#include "FuzzFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzFolder& folder = FuzzFolder::Get();
    folder.Write("data/pack.dll", data, size);
    HMODULE pack = LoadLibraryExW(folder.Data("pack.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!pack)
        return 0;
    // The identifiers the table names (the pack is known to be whole now).
    const std::size_t count = U32(data + 8);
    WCHAR text[64];
    for (std::size_t i = 0; i < std::min<std::size_t>(count, 64); ++i) {
        const std::uint8_t* entry = data + ResourcePack::kHeaderSize + i * ResourcePack::kEntrySize;
        const UINT id = U32(entry + 16);
        LoadStringW(pack, id, text, 64);
        const WCHAR* shared = nullptr;
        LoadStringW(pack, id, reinterpret_cast<WCHAR*>(&shared), 0);
        std::vector<Device::MenuKey> keys;
        Device::LoadMenuKeys(pack, id, &keys);
        for (const WCHAR* type : { L"PNG", L"GIF" }) {
            if (HRSRC found = FindResourceW(pack, MAKEINTRESOURCEW(id), type)) {
                const DWORD bytes = SizeofResource(pack, found);
                const auto* at = static_cast<const std::uint8_t*>(LockResource(LoadResource(pack, found)));
                volatile std::uint8_t sum = 0;
                for (DWORD k = 0; k < bytes; ++k)
                    sum = std::uint8_t(sum + at[k]);
            }
        }
    }
    FreeLibrary(pack);
    return 0;
}
