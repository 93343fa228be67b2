// hvpack: builds a resource pack (format in platform/ResourcePack.h) from a manifest.
//
//   hvpack MANIFEST OUTPUT.pack [--cpp OUTPUT.cpp FUNCTION]
//   hvpack --check REFERENCE.pack PACK     a language pack against the program's own (PackCheck.h)
//
// The manifest lists, one a line ('#' starts a comment; paths are relative to it):
//   strings FILE              a string table:   101 "Horavista"
//   menus FILE                soft-key menus:   menu 102 / key 40008 "Погода" / none
//   resource TYPE ID FILE     any file's bytes under a type name (PNG, GIF) or "#n"
// Quoted texts are UTF-8 with the escapes \r \n \t \" \\.
// With --cpp it also writes a C++ source defining
//   const unsigned char* FUNCTION(std::size_t* size)
// that returns the pack, for building it into a program.

#include "PackCheck.h"

#include "platform/ResourcePack.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Resource {
    std::string type;
    std::uint32_t id;
    std::string bytes;
};

struct Failure {
    std::string message;
};

[[noreturn]] void Fail(const std::string& where, int line, const std::string& message)
{
    throw Failure { where + ":" + std::to_string(line) + ": " + message };
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure { path.string() + ": cannot read" };
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ValidUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + std::size_t(extra) >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + std::size_t(k)]) & 0xC0) != 0x80)
                return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

// Reads words and quoted texts from one line.
class Line {
public:
    Line(std::string text, const std::string& where, int number) : m_text(std::move(text)), m_where(where), m_number(number) {}

    bool AtEnd()
    {
        SkipSpace();
        return m_at >= m_text.size() || m_text[m_at] == '#';
    }
    std::string Word()
    {
        SkipSpace();
        const std::size_t start = m_at;
        while (m_at < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
        if (start == m_at)
            Fail(m_where, m_number, "a word is missing");
        return m_text.substr(start, m_at - start);
    }
    std::uint32_t Number()
    {
        const std::string word = Word();
        if (word.find_first_not_of("0123456789") != std::string::npos || word.size() > 9)
            Fail(m_where, m_number, "not an identifier: " + word);
        return std::uint32_t(std::stoul(word));
    }
    std::string Quoted()
    {
        SkipSpace();
        if (m_at >= m_text.size() || m_text[m_at] != '"')
            Fail(m_where, m_number, "a quoted text is missing");
        std::string out;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            char c = m_text[m_at];
            if (c == '"') {
                ++m_at;
                if (!ValidUtf8(out))
                    Fail(m_where, m_number, "the text is not UTF-8");
                return out;
            }
            if (c == '\\') {
                if (++m_at >= m_text.size())
                    break;
                switch (m_text[m_at]) {
                case 'r': c = '\r'; break;
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case '"': c = '"'; break;
                case '\\': c = '\\'; break;
                default: Fail(m_where, m_number, std::string("unknown escape \\") + m_text[m_at]);
                }
            }
            out += c;
        }
        Fail(m_where, m_number, "the text has no closing quote");
    }
    void End()
    {
        if (!AtEnd())
            Fail(m_where, m_number, "unexpected text: " + m_text.substr(m_at));
    }

private:
    void SkipSpace()
    {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
    }

    std::string m_text;
    std::string m_where;
    int m_number;
    std::size_t m_at { 0 };
};

template<typename Handle>
void ForEachLine(const std::filesystem::path& path, Handle handle)
{
    std::istringstream in(ReadFile(path));
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        Line line(text, path.string(), number);
        if (!line.AtEnd())
            handle(line, number);
    }
}

void AddStrings(const std::filesystem::path& path, std::vector<Resource>* out)
{
    ForEachLine(path, [&](Line& line, int) {
        const std::uint32_t id = line.Number();
        std::string text = line.Quoted();
        line.End();
        out->push_back(Resource { ResourcePack::kStringType, id, std::move(text) });
    });
}

void PutU16(std::string* out, std::uint32_t v)
{
    out->push_back(char(v & 0xFF));
    out->push_back(char((v >> 8) & 0xFF));
}

void PutU32(std::string* out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void AddMenus(const std::filesystem::path& path, std::vector<Resource>* out)
{
    struct Key {
        std::uint32_t id;
        std::uint16_t flags;
        std::string text;
    };
    std::vector<std::pair<std::uint32_t, std::vector<Key>>> menus;
    ForEachLine(path, [&](Line& line, int number) {
        const std::string word = line.Word();
        if (word == "menu") {
            menus.push_back({ line.Number(), {} });
        } else if (menus.empty()) {
            Fail(path.string(), number, "a key before the first menu");
        } else if (word == "key") {
            const std::uint32_t id = line.Number();
            std::string text = line.Quoted();
            if (text.size() > 0xFFFF)
                Fail(path.string(), number, "the text is too long");
            menus.back().second.push_back(Key { id, 0, std::move(text) });
        } else if (word == "none") {
            menus.back().second.push_back(Key { 0, ResourcePack::MENU_KEY_NONE, {} });
        } else {
            Fail(path.string(), number, "expected menu, key or none: " + word);
        }
        line.End();
    });
    for (const auto& [id, keys] : menus) {
        std::string bytes;
        PutU16(&bytes, std::uint32_t(keys.size()));
        for (const Key& key : keys) {
            PutU32(&bytes, key.id);
            PutU16(&bytes, key.flags);
            PutU16(&bytes, std::uint32_t(key.text.size()));
            bytes += key.text;
        }
        out->push_back(Resource { ResourcePack::kMenuType, id, std::move(bytes) });
    }
}

std::vector<Resource> ReadManifest(const std::filesystem::path& manifest)
{
    std::vector<Resource> resources;
    const std::filesystem::path folder = manifest.parent_path();
    ForEachLine(manifest, [&](Line& line, int number) {
        const std::string kind = line.Word();
        if (kind == "strings") {
            AddStrings(folder / line.Word(), &resources);
        } else if (kind == "menus") {
            AddMenus(folder / line.Word(), &resources);
        } else if (kind == "resource") {
            std::string type = line.Word();
            std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::toupper(c)); });
            if (type.size() >= ResourcePack::kTypeSize)
                Fail(manifest.string(), number, "type name too long: " + type);
            const std::uint32_t id = line.Number();
            resources.push_back(Resource { type, id, ReadFile(folder / line.Word()) });
        } else {
            Fail(manifest.string(), number, "expected strings, menus or resource: " + kind);
        }
        line.End();
    });
    std::sort(resources.begin(), resources.end(),
              [](const Resource& a, const Resource& b) { return std::tie(a.type, a.id) < std::tie(b.type, b.id); });
    for (std::size_t i = 1; i < resources.size(); ++i)
        if (resources[i].type == resources[i - 1].type && resources[i].id == resources[i - 1].id)
            throw Failure { manifest.string() + ": " + resources[i].type + " " + std::to_string(resources[i].id)
                            + " is defined twice" };
    return resources;
}

std::string BuildPack(const std::vector<Resource>& resources)
{
    using namespace ResourcePack;
    std::string pack(kMagic, 4);
    PutU32(&pack, kVersion);
    PutU32(&pack, std::uint32_t(resources.size()));
    PutU32(&pack, 0);
    std::size_t offset = kHeaderSize + resources.size() * kEntrySize;
    std::string data;
    for (const Resource& r : resources) {
        std::string type = r.type;
        type.resize(kTypeSize, '\0');
        pack += type;
        PutU32(&pack, r.id);
        PutU32(&pack, std::uint32_t(offset + data.size()));
        PutU32(&pack, std::uint32_t(r.bytes.size()));
        PutU32(&pack, 0);
        data += r.bytes;
        data.resize((data.size() + 3) & ~std::size_t(3), '\0');
    }
    if (pack.size() + data.size() > 0xFFFFFFFFu)
        throw Failure { "the pack is larger than 4 GB" };
    return pack + data;
}

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw Failure { path.string() + ": cannot write" };
}

std::string CppSource(const std::string& pack, const std::string& function)
{
    std::string out = "// Generated by hvpack: a resource pack built into the program. Do not edit.\n"
                      "#include <cstddef>\n\nnamespace {\n\nalignas(4) const unsigned char kPack[] = {";
    for (std::size_t i = 0; i < pack.size(); ++i) {
        out += i % 16 == 0 ? "\n    " : " ";
        out += std::to_string(static_cast<unsigned char>(pack[i])) + ",";
    }
    out += "\n};\n\n}\n\nconst unsigned char* " + function
        + "(std::size_t* size)\n{\n    *size = sizeof kPack;\n    return kPack;\n}\n";
    return out;
}

}

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--check")
        return RunPackCheck(std::vector<std::string>(args.begin() + 1, args.end()));
    const bool cpp = args.size() == 5 && args[2] == "--cpp";
    if (args.size() != 2 && !cpp) {
        std::fprintf(stderr, "usage: hvpack MANIFEST OUTPUT.pack [--cpp OUTPUT.cpp FUNCTION]\n");
        return 2;
    }
    try {
        const std::string pack = BuildPack(ReadManifest(args[0]));
        Write(args[1], pack);
        if (cpp)
            Write(args[3], CppSource(pack, args[4]));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "hvpack: %s\n", failure.message.c_str());
        return 1;
    }
    return 0;
}
