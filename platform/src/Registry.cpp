/*
 * Implements a registry in memory: three root trees of keys and values with case-insensitive
 * names, loaded lazily from a text file. Every persistent change rewrites the whole file through a
 * temporary file. An open handle is a heap RegistryKey that shares ownership of its node, so a
 * deleted key lives on for its handles but is marked deleted. Each API call resolves its handle
 * and runs under one registry mutex through OnKey. Watchers post a window message when the value
 * they watch is set or deleted. Volatile values, such as the clock value, stay in memory and never
 * reach the file.
 */
#include "platform/Registry.h"
#include "platform/Clock.h"
#include "platform/DeviceProfile.h"
#include "platform/Module.h"
#include "platform/Text.h"
#include "platform/Windows.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

struct CaseLess {
    // Compares character by character after towlower, and a shorter prefix sorts first. Keys,
    // values and the name match in Notify all use it, so "Foo" and "FOO" name the same entry.
    bool operator()(const std::wstring& a, const std::wstring& b) const
    {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto x = std::towlower(wint_t(a[i]));
            const auto y = std::towlower(wint_t(b[i]));
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

// A value is the raw bytes as given; REG_SZ data carries its terminator when set through
// RegistrySetString, the presets or the file parser.
struct Value {
    DWORD type { REG_NONE };
    std::vector<BYTE> data;
    bool isVolatile { false }; // kept by the device, never written to the file
};

struct Node {
    Node() = default;
    explicit Node(int level) : depth(level) {}
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Subkeys are held by shared_ptr so that handles and watchers can keep a node alive after it
    // leaves its parent.
    std::map<std::wstring, std::shared_ptr<Node>, CaseLess> keys;
    std::map<std::wstring, Value, CaseLess> values;
    int depth { 0 }; // a root is 0, its keys 1, ...
    // Set by MarkDeleted; Resolve then refuses handles to the node.
    bool deleted { false };
};

// Far deeper than any real key; a file nesting deeper is a damaged one.
constexpr int kMaxDepth = 64;

// A tree is let go level by level, not by recursion: no depth can run out the stack.
Node::~Node()
{
    // Children are moved into a work list. A node whose count is 1 is held only by that list, so
    // its children are moved out before it is released, and its own destructor finds keys empty.
    // Even a chain thousands of keys deep is freed with a flat stack.
    std::vector<std::shared_ptr<Node>> pending;
    for (auto& [name, child] : keys)
        pending.push_back(std::move(child));
    keys.clear();
    while (!pending.empty()) {
        std::shared_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        // A key an open handle still holds keeps its subtree for that handle.
        if (node.use_count() == 1) {
            for (auto& [name, child] : node->keys)
                pending.push_back(std::move(child));
            node->keys.clear();
        }
    }
}

// The index order here matches roots[] and the predefined root handles checked in Resolve: 0 is
// classes root, 1 is current user, 2 is local machine.
const wchar_t* const kRootNames[] = { L"HKEY_CLASSES_ROOT", L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE" };
// The first line of the file must equal this exactly, or the whole file is rejected.
constexpr char kHeader[] = "HORAVISTA-REGISTRY 1";

}

// An open key: the node it names, kept alive while the handle is open.
struct RegistryKey {
    // Created by RegOpenKeyExW or RegCreateKeyExW and freed by RegCloseKey; the root handles are
    // never objects of this type.
    std::shared_ptr<Node> node;
};

namespace {

struct Watcher {
    // Matched by node identity, so a key deleted and made again is a different key to an existing
    // watcher.
    std::shared_ptr<Node> node;
    std::wstring value;
    HWND__* window;
    UINT message;
    // Posted as wParam, with lParam 0.
    DWORD id;
};

struct Registry {
    // One mutex guards the whole state, including the file writes done by Save.
    std::mutex lock;
    // Cleared by ReloadRegistry; the next call then rebuilds everything from the file.
    bool loaded { false };
    std::shared_ptr<Node> roots[3];
    std::vector<std::shared_ptr<Watcher>> watchers;
};

Registry& State()
{
    static Registry registry;
    return registry;
}

void AppendParts(std::vector<std::wstring>& parts, const std::wstring& path)
{
    std::wstring part;
    for (wchar_t c : path) {
        // Empty parts are dropped: "\\A\\\\B\\" gives A and B.
        if (c == L'\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
}

std::vector<std::wstring> SplitPath(const WCHAR* path)
{
    std::vector<std::wstring> parts;
    // A null or empty path gives no parts, which names the starting key itself.
    if (path)
        AppendParts(parts, path);
    return parts;
}

// --- The file: one section per key with values, in the hives' order. ---

std::string Escape(const std::string& text)
{
    // Quotes and backslashes get a backslash in front and newline becomes \\n, so a"b is written
    // as a\"b; ReadQuoted undoes this.
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool HasStoredValues(const Node& node)
{
    // Volatile values never count, so a key holding only volatile values writes no section for
    // them.
    return std::any_of(node.values.begin(), node.values.end(), [](const auto& v) { return !v.second.isVolatile; });
}

void WriteNode(std::ostream& out, const std::wstring& path, const Node& node)
{
    // Each key once: a section for a key with values or without subkeys (so empty keys
    // survive a reload); a key that only leads to others is made again by their sections.
    if (HasStoredValues(node) || node.keys.empty())
        out << '[' << Device::ToUtf8(path) << "]\n";
    for (const auto& [name, value] : node.values) {
        if (value.isVolatile)
            continue;
        // The default value, whose name is empty, is written as @.
        out << (name.empty() ? std::string("@") : '"' + Escape(Device::ToUtf8(name)) + '"') << '=';
        if (value.type == REG_DWORD && value.data.size() == 4) {
            DWORD v = 0;
            std::memcpy(&v, value.data.data(), 4);
            char text[16];
            // Eight hex digits exactly: 255 is written as dword:000000ff, the 14-character form
            // ParseValue requires.
            std::snprintf(text, sizeof text, "%08x", v);
            out << "dword:" << text << '\n';
        } else if (value.type == REG_SZ && value.data.size() % sizeof(WCHAR) == 0) {
            std::wstring text(reinterpret_cast<const WCHAR*>(value.data.data()), value.data.size() / sizeof(WCHAR));
            // One trailing terminator is dropped here; ParseValue adds it back.
            if (!text.empty() && text.back() == L'\0')
                text.pop_back();
            out << "sz:\"" << Escape(Device::ToUtf8(text)) << "\"\n";
        } else {
            // Every other value, including a REG_DWORD of the wrong size or a REG_SZ of odd byte
            // size, is written as comma-separated hex: type 3 with bytes 01 and ff gives
            // hex(3):01,ff.
            out << "hex(" << value.type << "):";
            for (std::size_t i = 0; i < value.data.size(); ++i) {
                char text[4];
                std::snprintf(text, sizeof text, "%02x", value.data[i]);
                out << (i ? "," : "") << text;
            }
            out << '\n';
        }
    }
    for (const auto& [name, child] : node.keys)
        WriteNode(out, path + L'\\' + name, *child);
}

// Reads a quoted, escaped text at `at`; leaves `at` after the closing quote.
bool ReadQuoted(const std::string& line, std::size_t& at, std::string& text)
{
    if (at >= line.size() || line[at] != '"')
        return false;
    for (++at; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c == '\\') {
            if (++at >= line.size())
                return false;
            // Only n has a special meaning after a backslash; any other escaped character stands
            // for itself.
            c = line[at] == 'n' ? '\n' : line[at];
        }
        text += c;
    }
    return false;
}

bool ParseValue(const std::string& line, std::wstring& name, Value& value)
{
    std::size_t at = 0;
    std::string narrow;
    if (line.starts_with("@"))
        at = 1;
    else if (!ReadQuoted(line, at, narrow))
        return false;
    name = Device::FromUtf8(narrow);
    // The '=' must follow the name directly; spaces are not allowed.
    if (at >= line.size() || line[at++] != '=')
        return false;
    const std::string rest = line.substr(at);
    if (rest.starts_with("dword:") && rest.size() == 14) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(rest.c_str() + 6, &end, 16);
        // strtoul stopping before the end means a non-hex digit, which rejects the line.
        if (*end)
            return false;
        const DWORD d = DWORD(v);
        value.type = REG_DWORD;
        value.data.assign(reinterpret_cast<const BYTE*>(&d), reinterpret_cast<const BYTE*>(&d) + 4);
        return true;
    }
    if (rest.starts_with("sz:")) {
        std::size_t quoted = 3;
        std::string text;
        // The closing quote must end the line.
        if (!ReadQuoted(rest, quoted, text) || quoted != rest.size())
            return false;
        std::wstring wide = Device::FromUtf8(text);
        wide += L'\0';
        value.type = REG_SZ;
        value.data.assign(reinterpret_cast<const BYTE*>(wide.data()),
                          reinterpret_cast<const BYTE*>(wide.data() + wide.size()));
        return true;
    }
    unsigned type = 0;
    int consumed = 0;
    // %n stores the offset after the colon and is not counted in the return value, so 1 means the
    // type was read; offset 0 means the literal after the type did not match.
    if (std::sscanf(rest.c_str(), "hex(%u):%n", &type, &consumed) != 1 || consumed == 0)
        return false;
    value.type = type;
    // Each byte is two hex digits followed by a comma, except the last. For hex(3):01,ff, consumed
    // is 7; i = 7 reads 01 with a comma at 9, i = 10 reads ff ending the line, and i = 13 stops. A
    // line with nothing after the colon gives empty data.
    for (std::size_t i = std::size_t(consumed); i < rest.size(); i += 3) {
        if (i + 2 > rest.size() || (i + 2 < rest.size() && rest[i + 2] != ','))
            return false;
        char* end = nullptr;
        const std::string byte = rest.substr(i, 2);
        const unsigned long b = std::strtoul(byte.c_str(), &end, 16);
        if (*end)
            return false;
        value.data.push_back(BYTE(b));
    }
    return true;
}

// Finds or makes the key at `parts` below `node`; null when it is not there, or would lie
// deeper than kMaxDepth.
std::shared_ptr<Node> Descend(std::shared_ptr<Node> node, const std::vector<std::wstring>& parts, bool create, bool* created = nullptr)
{
    // The limit counts every part, even parts that already exist, and applies only when creating;
    // a root of depth 0 given 65 parts gets null.
    if (create && std::size_t(node->depth) + parts.size() > std::size_t(kMaxDepth))
        return nullptr;
    for (const std::wstring& part : parts) {
        auto it = node->keys.find(part);
        if (it == node->keys.end()) {
            if (!create)
                return nullptr;
            // A new node takes its parent's depth plus one.
            it = node->keys.emplace(part, std::make_shared<Node>(node->depth + 1)).first;
            if (created)
                *created = true;
        }
        node = it->second;
    }
    return node;
}

bool ParseFile(std::istream& in, std::shared_ptr<Node> (&roots)[3])
{
    std::string line;
    if (!std::getline(in, line) || line != kHeader)
        return false;
    std::shared_ptr<Node> current;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                return false;
            // Brackets are stripped before splitting. The first part must match a root name
            // exactly, case included; [HKEY_CURRENT_USER] alone names the root itself.
            const std::vector<std::wstring> parts = SplitPath(Device::FromUtf8(line.substr(1, line.size() - 2)).c_str());
            current = nullptr;
            for (int r = 0; r < 3 && !parts.empty(); ++r) {
                if (parts[0] == kRootNames[r])
                    current = Descend(roots[r], std::vector<std::wstring>(parts.begin() + 1, parts.end()), true);
            }
            if (!current)
                return false;
            continue;
        }
        std::wstring name;
        Value value;
        // A value line before any section, or a bad value line, rejects the whole file.
        if (!current || !ParseValue(line, name, value))
            return false;
        // A repeated name keeps the last line's value.
        current->values[name] = std::move(value);
    }
    return true;
}

void SetPreset(Registry& registry, int root, const WCHAR* key, const WCHAR* name, DWORD type, const void* data,
               std::size_t size)
{
    const auto node = Descend(registry.roots[root], SplitPath(key), true);
    // A value already present is kept, so presets only fill gaps.
    if (node->values.count(name))
        return;
    Value& value = node->values[name];
    value.type = type;
    value.data.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
}

// The values a device of this profile comes with.
void ApplyPresets(Registry& registry)
{
    // Root indices follow kRootNames.
    constexpr int kMachine = 2;
    constexpr int kUser = 1;
    const DeviceProfile& profile = CurrentProfile();
    const std::wstring font = Device::SystemFontFace();
    // The size includes the terminator.
    SetPreset(registry, kMachine, L"System\\GDI\\SYSFNT", L"Nm", REG_SZ, font.c_str(), (font.size() + 1) * sizeof(WCHAR));
    const DWORD keyboard = profile.hasKeyboard ? 1 : 0;
    SetPreset(registry, kUser, L"Software\\Microsoft\\Shell", L"HasKeyboard", REG_DWORD, &keyboard, 4);
    SetPreset(registry, kMachine, L"Software\\Microsoft\\Color", L"BaseHue", REG_DWORD, &profile.baseHue, 4);
    const DWORD none = 0;
    SetPreset(registry, kMachine, L"System\\State\\Connections\\Desktop", L"Count", REG_DWORD, &none, 4);
    SetPreset(registry, kMachine, L"System\\State\\Hardware", L"WiFi", REG_DWORD, &none, 4);
}

void EnsureLoaded(Registry& registry)
{
    if (registry.loaded)
        return;
    // Set first, so that calls made while loading do not start a second load.
    registry.loaded = true;
    for (auto& root : registry.roots)
        root = std::make_shared<Node>();
    // Old watchers point into the old tree, so they are dropped.
    registry.watchers.clear();
    const std::string path = Device::RegistryFile();
    std::ifstream in(path);
    if (!in) {
        // Nothing is written until the first change.
        ApplyPresets(registry); // a new device
        return;
    }
    // The file is parsed into separate trees, so a failed parse leaves none of its partial keys
    // behind.
    std::shared_ptr<Node> roots[3] = { std::make_shared<Node>(), std::make_shared<Node>(), std::make_shared<Node>() };
    if (ParseFile(in, roots)) {
        for (int r = 0; r < 3; ++r)
            registry.roots[r] = roots[r];
        return;
    }
    // Damaged: keep it for a look, start from the defaults.
    std::error_code ignored;
    // Rename errors are ignored; the defaults are used either way.
    std::filesystem::rename(path, path + ".damaged", ignored);
    ApplyPresets(registry);
}

// Posts the notifications for a change of `name` in `node`. Called with the lock held;
// posting takes only the message system's lock.
void Notify(Registry& registry, const std::shared_ptr<Node>& node, const std::wstring& name)
{
    for (const auto& watcher : registry.watchers) {
        // Two CaseLess tests give case-insensitive equality of names.
        if (watcher->node == node && !CaseLess()(watcher->value, name) && !CaseLess()(name, watcher->value))
            PostMessageW(watcher->window, watcher->message, watcher->id, 0);
    }
}

// Writes the whole registry through a temporary file. Called with the lock held.
void Save(Registry& registry)
{
    const std::string path = Device::RegistryFile();
    std::error_code ignored;
    // The whole text is built in memory first. It is then written to a .tmp file, flushed and
    // synced to disk, and renamed over the old file, so the file holds either the old or the new
    // full text. On failure the temporary file is removed, the in-memory change stays, and no
    // caller is told.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ostringstream text;
    text << kHeader << '\n';
    for (int r = 0; r < 3; ++r)
        WriteNode(text, kRootNames[r], *registry.roots[r]);
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return;
    const std::string bytes = text.str();
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0
        && ::fsync(fileno(file)) == 0;
    std::fclose(file);
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

// The node a handle names, or null for a bad or deleted one. Called with the lock held.
std::shared_ptr<Node> Resolve(Registry& registry, HKEY key, LONG& error)
{
    // Loading happens here, so the first call of any kind reads the file.
    EnsureLoaded(registry);
    error = ERROR_SUCCESS;
    for (int r = 0; r < 3; ++r) {
        // Matches the three predefined root handles in kRootNames order; they need no object.
        if (key == reinterpret_cast<HKEY>(std::uintptr_t(0x80000000u + unsigned(r))))
            return registry.roots[r];
    }
    if (!key) {
        error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    if (key->node->deleted) {
        error = ERROR_KEY_DELETED;
        return nullptr;
    }
    return key->node;
}

void MarkDeleted(Node& top)
{
    // Walks the subtree without recursion and marks every node, so handles to any descendant also
    // get ERROR_KEY_DELETED.
    std::vector<Node*> pending { &top };
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        node->deleted = true;
        for (auto& [name, child] : node->keys)
            pending.push_back(child.get());
    }
}

// Runs `body(registry, node)` on the key's node under the lock; the handle's error when it
// names no live key.
template<typename Body>
LONG OnKey(HKEY key, Body body)
{
    auto& registry = State();
    // The body runs under the lock, so the Save and Notify calls it makes are serialised as well.
    std::lock_guard guard(registry.lock);
    LONG error = ERROR_SUCCESS;
    const auto node = Resolve(registry, key, error);
    return node ? body(registry, node) : error;
}

}

LONG RegOpenKeyExW(HKEY key, const WCHAR* subKey, DWORD, DWORD, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    return OnKey(key, [&](Registry&, std::shared_ptr<Node> node) {
        // Opening never creates keys. Each success allocates a handle that must go to RegCloseKey,
        // even when subKey is empty and the handle names the same key.
        node = Descend(node, SplitPath(subKey), false);
        if (!node)
            return ERROR_FILE_NOT_FOUND;
        *result = new RegistryKey { node };
        return ERROR_SUCCESS;
    });
}

LONG RegCreateKeyExW(HKEY key, const WCHAR* subKey, DWORD, WCHAR*, DWORD, DWORD, void*, HKEY* result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    return OnKey(key, [&](Registry& registry, std::shared_ptr<Node> node) {
        bool created = false;
        // created is set only when at least one part was new, and only then is the file rewritten.
        node = Descend(node, SplitPath(subKey), true, &created);
        if (!node)
            return ERROR_INVALID_PARAMETER; // too deep
        if (created)
            Save(registry);
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = new RegistryKey { node };
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key)
{
    // The root handles were never allocated, so closing them does nothing.
    for (unsigned r = 0; r < 3; ++r) {
        if (key == reinterpret_cast<HKEY>(std::uintptr_t(0x80000000u + r)))
            return ERROR_SUCCESS;
    }
    if (!key)
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, const WCHAR* name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    return OnKey(key, [&](Registry&, const std::shared_ptr<Node>& node) {
        // A null name means the default value.
        const auto it = node->values.find(name ? name : L"");
        if (it == node->values.end())
            return ERROR_FILE_NOT_FOUND;
        const Value& value = it->second;
        if (type)
            *type = value.type;
        const DWORD needed = DWORD(value.data.size());
        // A null size is allowed only for a query of type or existence with no data buffer.
        if (!size)
            return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
        if (!data) {
            *size = needed;
            return ERROR_SUCCESS;
        }
        // For a 4-byte DWORD with *size 2, *size becomes 4 and ERROR_MORE_DATA is returned;
        // nothing is copied.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        std::copy(value.data.begin(), value.data.end(), data);
        *size = needed;
        return ERROR_SUCCESS;
    });
}

LONG RegSetValueExW(HKEY key, const WCHAR* name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    // A REG_DWORD must be exactly 4 bytes; null data with size 0 stores an empty value.
    if ((!data && size) || (type == REG_DWORD && size != 4))
        return ERROR_INVALID_PARAMETER;
    return OnKey(key, [&](Registry& registry, const std::shared_ptr<Node>& node) {
        Value& value = node->values[name ? name : L""];
        value.type = type;
        value.data.assign(data, data + size);
        // Setting a value makes it persistent, even one that was volatile before.
        value.isVolatile = false;
        Save(registry);
        // Watchers are notified after the save, still under the lock.
        Notify(registry, node, name ? name : L"");
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, const WCHAR* name)
{
    return OnKey(key, [&](Registry& registry, const std::shared_ptr<Node>& node) {
        if (node->values.erase(name ? name : L"") == 0)
            return ERROR_FILE_NOT_FOUND;
        Save(registry);
        Notify(registry, node, name ? name : L"");
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKeyW(HKEY key, const WCHAR* subKey)
{
    // The last part is the key to remove and the parts before it lead to its parent; an empty path
    // is refused.
    auto parts = SplitPath(subKey);
    if (parts.empty())
        return ERROR_INVALID_PARAMETER;
    const std::wstring last = parts.back();
    parts.pop_back();
    return OnKey(key, [&](Registry& registry, std::shared_ptr<Node> node) {
        node = Descend(node, parts, false);
        if (!node)
            return ERROR_FILE_NOT_FOUND;
        const auto it = node->keys.find(last);
        if (it == node->keys.end())
            return ERROR_FILE_NOT_FOUND;
        // Marked before removal so that open handles to it or below fail; subkeys and values go
        // with it.
        MarkDeleted(*it->second);
        node->keys.erase(it);
        Save(registry);
        return ERROR_SUCCESS;
    });
}

LONG RegFlushKey(HKEY key)
{
    // Every change is already on disk.
    return OnKey(key, [](Registry&, const std::shared_ptr<Node>&) { return ERROR_SUCCESS; });
}

HRESULT RegistryNotifyWindow(HKEY root, const WCHAR* subKey, const WCHAR* valueName, HWND__* window, UINT message,
                             DWORD id, void* condition, HREGNOTIFY* notify)
{
    // condition must be null, and a window is required.
    if (!notify || !window || condition)
        return E_INVALIDARG;
    auto& registry = State();
    std::lock_guard guard(registry.lock);
    LONG error = ERROR_SUCCESS;
    auto node = Resolve(registry, root, error);
    if (!node)
        return E_INVALIDARG;
    // The watched key is created in memory if missing and reaches the file with the next save.
    node = Descend(node, SplitPath(subKey), true);
    if (!node)
        return E_INVALIDARG;
    auto watcher = std::make_shared<Watcher>(Watcher { node, valueName ? valueName : L"", window, message, id });
    registry.watchers.push_back(watcher);
    *notify = reinterpret_cast<HREGNOTIFY>(watcher.get());
    return S_OK;
}

HRESULT RegistryCloseNotification(HREGNOTIFY notify)
{
    auto& registry = State();
    std::lock_guard guard(registry.lock);
    // An unknown handle removes nothing and gives E_INVALIDARG.
    const auto removed = std::erase_if(registry.watchers, [notify](const std::shared_ptr<Watcher>& w) {
        return reinterpret_cast<HREGNOTIFY>(w.get()) == notify;
    });
    return removed ? S_OK : E_INVALIDARG;
}

namespace Device {

bool MinuteChanged()
{
    static std::atomic<std::uint64_t> lastMinute { 0 };
    SYSTEMTIME utc {};
    GetSystemTime(&utc);
    FILETIME now {};
    SystemTimeToFileTime(&utc, &now);
    const std::uint64_t minute = FileTimeToUInt64(now) / FILETIME_PER_MINUTE;
    // Returns true on the first call and whenever the UTC minute differs from the one seen by the
    // previous call.
    return lastMinute.exchange(minute) != minute;
}

void UpdateClockValue()
{
    SYSTEMTIME local {};
    GetLocalTime(&local);
    // Local time is cut to the whole minute, so the value changes once per minute.
    local.wSecond = 0;
    local.wMilliseconds = 0;
    FILETIME minute {};
    SystemTimeToFileTime(&local, &minute);

    auto& registry = State();
    std::lock_guard guard(registry.lock);
    EnsureLoaded(registry);
    const auto node = Descend(registry.roots[2], SplitPath(L"System\\State\\DateTime"), true);
    Value& value = node->values[L"Time"];
    const auto* bytes = reinterpret_cast<const BYTE*>(&minute);
    // An unchanged minute causes no write and no notification.
    if (value.type == REG_BINARY && value.data == std::vector<BYTE>(bytes, bytes + sizeof minute))
        return;
    value.type = REG_BINARY;
    value.data.assign(bytes, bytes + sizeof minute);
    // Volatile, so the clock never reaches the file and nothing is saved here.
    value.isVolatile = true;
    Notify(registry, node, L"Time");
}

std::string DeviceFolder()
{
    std::string folder;
    if (const char* dir = std::getenv("HORAVISTA_DEVICE_DIR"); dir && *dir) {
        folder = dir;
    } else {
        folder = UserDataFolder() + "device";
    }
    // folder is non-empty in both branches, so back() is valid.
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::string RegistryFile()
{
    return DeviceFolder() + "registry.txt";
}

void ReloadRegistry()
{
    auto& registry = State();
    std::lock_guard guard(registry.lock);
    // Only marks the state; the next call rebuilds the tree from the file and drops all watchers.
    registry.loaded = false;
}

namespace {

bool SetValue(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY opened = nullptr;
    // Creates the key path if needed; the handle is closed whether or not the set succeeds.
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG error = RegSetValueExW(opened, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(opened);
    return error == ERROR_SUCCESS;
}

}

bool RegistrySetDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value)
{
    return SetValue(root, key, name, REG_DWORD, &value, sizeof value);
}

bool RegistrySetString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value)
{
    // The size includes the terminator.
    return SetValue(root, key, name, REG_SZ, value.c_str(), DWORD((value.size() + 1) * sizeof(WCHAR)));
}

DWORD RegistryDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD fallback)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return fallback;
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    const LONG error = RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(opened);
    // A value of another type, or one longer than 4 bytes, which gives ERROR_MORE_DATA, returns
    // the fallback.
    return error == ERROR_SUCCESS && type == REG_DWORD ? value : fallback;
}

std::wstring RegistryString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& fallback)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return fallback;
    DWORD type = 0;
    DWORD size = 0;
    std::wstring text;
    // The first query only learns the size, and the second reads into a buffer of size /
    // sizeof(WCHAR) characters.
    LONG error = RegQueryValueExW(opened, name, nullptr, &type, nullptr, &size);
    if (error == ERROR_SUCCESS && type == REG_SZ) {
        text.resize(size / sizeof(WCHAR));
        error = RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    }
    RegCloseKey(opened);
    if (error != ERROR_SUCCESS || type != REG_SZ)
        return fallback;
    // Stored terminators are stripped, so a value holding "abc" plus its terminator returns "abc".
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

}
