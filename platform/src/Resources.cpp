// Resource packs: opening, validating, and finding resources, strings and menus in them.
#include "platform/Resources.h"
#include "platform/Com.h"

#include "platform/Module.h"
#include "platform/ResourcePack.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// Assembles a little-endian 32-bit value one byte at a time, so the result does not depend on host
// byte order or alignment; bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t ReadU32(const BYTE* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Little-endian 16-bit read: bytes 34 12 give 0x1234.
std::uint16_t ReadU16(const BYTE* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

// One pack entry after parsing. data points into the pack bytes, so it is valid only while those
// bytes live: the module's own mapping, or the caller's buffer for packs opened from memory.
struct Entry {
    std::string type;
    UINT id;
    const BYTE* data;
    DWORD size;
};

// State behind a pack HMODULE: the handle is a pointer to this struct, and tag lets AsModule tell
// it apart from other handles.
struct ResourceModule {
    static constexpr std::uint32_t kTag = 0x4B505648; // tells packs from other modules
    std::uint32_t tag { kTag };
    void* mapping { nullptr }; // owned mapping of a pack file
    std::size_t mappingSize { 0 };
    bool program { false }; // the program's own resources: never freed
    std::vector<Entry> entries; // sorted by (type, id)
    std::mutex stringsLock;
    // Decoded strings keyed by id. std::map nodes do not move when others are inserted, so the
    // pointers String hands out stay valid for the module's life.
    std::map<UINT, std::wstring> strings; // decoded on first use

    ~ResourceModule()
    {
        if (mapping)
            ::munmap(mapping, mappingSize);
    }
};

ResourceModule* AsModule(HMODULE module);

// Checks the header and every entry against the size, so lookups need no further checks.
bool Parse(const BYTE* base, std::size_t size, ResourceModule* module)
{
    using namespace ResourcePack;
    // A pack shorter than the header, with a different magic, or of another version is rejected
    // before any entry is read.
    if (size < kHeaderSize || std::memcmp(base, kMagic, 4) != 0 || ReadU32(base + 4) != kVersion)
        return false;
    const std::uint32_t count = ReadU32(base + 8);
    // Dividing instead of multiplying count * kEntrySize cannot overflow. For example, if 84 bytes
    // followed the header and entries were 28 bytes, count could be at most 3.
    if (count > (size - kHeaderSize) / kEntrySize)
        return false;
    module->entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const BYTE* e = base + kHeaderSize + std::size_t(i) * kEntrySize;
        const std::uint32_t offset = ReadU32(e + 20), length = ReadU32(e + 24);
        // Written as length > size - offset so that offset + length cannot wrap around. An offset
        // equal to size with length 0 passes as an empty resource.
        if (offset > size || length > size - offset)
            return false;
        // The type name fills up to kTypeSize bytes at the start of the entry and need not be
        // NUL-terminated; strnlen stops at kTypeSize.
        const char* type = reinterpret_cast<const char*>(e);
        module->entries.push_back(Entry { std::string(type, strnlen(type, kTypeSize)), ReadU32(e + 16), base + offset, length });
    }
    // Sorting by (type, id) lets Find use a binary search.
    std::sort(module->entries.begin(), module->entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.type, a.id) < std::tie(b.type, b.id);
    });
    return true;
}

std::mutex g_programLock;
ResourceModule* g_program = nullptr;

// A null handle means the program's own resources, read under g_programLock because
// SetProgramResources can replace them. Any other handle is accepted only if its first word holds
// kTag.
ResourceModule* AsModule(HMODULE module)
{
    if (!module) {
        std::lock_guard lock(g_programLock);
        return g_program;
    }
    auto* m = reinterpret_cast<ResourceModule*>(module);
    return m->tag == ResourceModule::kTag ? m : nullptr;
}

// "#6" for numbered types; names upper-cased as the packer writes them.
std::string TypeKey(const WCHAR* type)
{
    // An integer type becomes "#" plus its decimal value, so type 6 gives "#6". A named type is
    // converted to UTF-8 and upper-cased byte by byte, so only ASCII letters change case.
    if (IS_INTRESOURCE(type)) {
        // Appended rather than "#" + number: GCC 12's optimiser sees a false overlap in that.
        std::string key = "#";
        key += std::to_string(reinterpret_cast<std::uintptr_t>(type));
        return key;
    }
    std::string key = Device::ToUtf8(type);
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

const Entry* Find(const ResourceModule& module, const std::string& type, UINT id)
{
    // Uses the same (type, id) order as the sort in Parse. The match is checked afterwards because
    // lower_bound returns the first entry that is not less, which may be a different key.
    const auto it = std::lower_bound(module.entries.begin(), module.entries.end(), std::tie(type, id),
                                     [](const Entry& e, const auto& key) { return std::tie(e.type, e.id) < key; });
    return it != module.entries.end() && it->type == type && it->id == id ? &*it : nullptr;
}

const std::wstring* String(ResourceModule& module, UINT id)
{
    // The lock covers both the lookup and the insert, so two threads decoding the same id do not
    // race on the map.
    std::lock_guard lock(module.stringsLock);
    if (auto it = module.strings.find(id); it != module.strings.end())
        return &it->second;
    const Entry* e = Find(module, ResourcePack::kStringType, id);
    if (!e)
        return nullptr;
    // String entries hold UTF-8 with no terminator; the entry size bounds the copy.
    const std::string utf8(reinterpret_cast<const char*>(e->data), e->size);
    return &module.strings.emplace(id, Device::FromUtf8(utf8)).first->second;
}

}

HMODULE LoadLibraryExW(const WCHAR* path, HANDLE file, DWORD flags)
{
    // Only loading a data file by path is supported; passing a file handle or any other flags
    // gives null.
    if (!path || file || flags != LOAD_LIBRARY_AS_DATAFILE)
        return nullptr;
    const int fd = ::open(Device::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    void* mapping = MAP_FAILED;
    // Only non-empty regular files are mapped. The descriptor can be closed right away because the
    // mapping keeps its own reference to the file.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        mapping = ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapping == MAP_FAILED)
        return nullptr;
    auto* module = new (std::nothrow) ResourceModule;
    if (!module) {
        ::munmap(mapping, std::size_t(info.st_size));
        return nullptr;
    }
    module->mapping = mapping;
    module->mappingSize = std::size_t(info.st_size);
    // On a parse failure the module is deleted, and its destructor unmaps the file.
    if (!Parse(static_cast<const BYTE*>(mapping), module->mappingSize, module)) {
        delete module;
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(module);
}

BOOL FreeLibrary(HMODULE handle)
{
    // Code libraries are tried first; only handles they do not own are treated as packs.
    if (Device::FreeCodeLibrary(handle))
        return TRUE;
    ResourceModule* module = handle ? AsModule(handle) : nullptr;
    if (!module)
        return FALSE;
    // Program packs stay allocated, so freeing one only reports success.
    if (!module->program)
        delete module;
    return TRUE;
}

HMODULE GetModuleHandleW(const WCHAR* name)
{
    // Only a null name, meaning the program's own module, is known.
    if (name)
        return nullptr;
    std::lock_guard lock(g_programLock);
    return reinterpret_cast<HMODULE>(g_program);
}

HRSRC FindResourceW(HMODULE handle, const WCHAR* name, const WCHAR* type)
{
    ResourceModule* module = AsModule(handle);
    // Only integer ids are supported. The returned HRSRC is the Entry pointer itself, which
    // LoadResource and SizeofResource read back.
    if (!module || !name || !type || !IS_INTRESOURCE(name))
        return nullptr;
    const Entry* e = Find(*module, TypeKey(type), UINT(reinterpret_cast<std::uintptr_t>(name)));
    return reinterpret_cast<HRSRC>(const_cast<Entry*>(e));
}

HGLOBAL LoadResource(HMODULE handle, HRSRC resource)
{
    if (!AsModule(handle) || !resource)
        return nullptr;
    // The HGLOBAL is the resource's bytes, so LockResource returns it unchanged and there is
    // nothing to release.
    return const_cast<BYTE*>(reinterpret_cast<const Entry*>(resource)->data);
}

void* LockResource(HGLOBAL data)
{
    return data;
}

DWORD SizeofResource(HMODULE handle, HRSRC resource)
{
    if (!AsModule(handle) || !resource)
        return 0;
    return reinterpret_cast<const Entry*>(resource)->size;
}

int LoadStringW(HINSTANCE handle, UINT id, WCHAR* buffer, int size)
{
    ResourceModule* module = AsModule(handle);
    if (!buffer || size < 0)
        return 0;
    const std::wstring* text = module ? String(*module, id) : nullptr;
    // Size 0 follows the Win32 convention: the buffer receives a read-only pointer to the cached
    // string, valid while the module lives, and the call returns the string's length.
    if (size == 0) {
        if (!text)
            return 0;
        *reinterpret_cast<const WCHAR**>(buffer) = text->c_str();
        return int(text->size());
    }
    if (!text) {
        buffer[0] = L'\0';
        return 0;
    }
    // Longer text is cut to size - 1 characters and terminated: "Cancel" with size 4 gives "Can"
    // and returns 3.
    const std::size_t n = std::min(text->size(), std::size_t(size - 1));
    std::wmemcpy(buffer, text->data(), n);
    buffer[n] = L'\0';
    return int(n);
}

namespace Device {

bool LoadMenuKeys(HMODULE handle, UINT id, std::vector<MenuKey>* keys)
{
    ResourceModule* module = AsModule(handle);
    const Entry* e = module ? Find(*module, ResourcePack::kMenuType, id) : nullptr;
    if (!e || !keys || e->size < 2)
        return false;
    const BYTE* p = e->data;
    const BYTE* end = e->data + e->size;
    // Layout: a 16-bit key count, then for each key a 32-bit id, 16-bit flags, a 16-bit byte
    // length and that many UTF-8 bytes. Every read is checked against end, and *keys is replaced
    // only when all keys parse.
    const unsigned count = ReadU16(p);
    p += 2;
    std::vector<MenuKey> out;
    for (unsigned i = 0; i < count; ++i) {
        if (end - p < 8)
            return false;
        MenuKey key;
        key.id = ReadU32(p);
        key.present = !(ReadU16(p + 4) & ResourcePack::MENU_KEY_NONE);
        const std::size_t length = ReadU16(p + 6);
        p += 8;
        if (std::size_t(end - p) < length)
            return false;
        key.text = FromUtf8(std::string(reinterpret_cast<const char*>(p), length));
        p += length;
        out.push_back(std::move(key));
    }
    *keys = std::move(out);
    return true;
}

// Reads the pack in place from the caller's bytes. mapping stays null, so the caller keeps
// ownership and must keep the bytes alive as long as the handle.
HMODULE OpenResourcePack(const void* bytes, std::size_t size)
{
    if (!bytes)
        return nullptr;
    auto* module = new (std::nothrow) ResourceModule;
    if (!module)
        return nullptr;
    if (!Parse(static_cast<const BYTE*>(bytes), size, module)) {
        delete module;
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(module);
}

void SetProgramResources(const void* bytes, std::size_t size)
{
    HMODULE opened = OpenResourcePack(bytes, size);
    // A failed open sets g_program to null. Each successful set is added to kept, which is never
    // freed, so earlier modules and their strings stay valid.
    std::lock_guard lock(g_programLock);
    // Earlier sets stay allocated: strings handed out from them may still be in use.
    static auto* kept = new std::vector<ResourceModule*>;
    g_program = reinterpret_cast<ResourceModule*>(opened);
    if (g_program) {
        g_program->program = true;
        kept->push_back(g_program);
    }
}

}
