// Faces and glyphs on FreeType, with fontconfig turning face names into font files.
#include "FontEngine.h"

#include "platform/Module.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unordered_map>

namespace Device {

namespace {

// FreeType's library and fontconfig are not safe for concurrent use; one lock covers
// finding and loading faces. Both live until the process ends.
std::mutex g_engineLock;

FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0)
            return FT_Library(nullptr);
        return created;
    }();
    return library;
}

struct FontFile {
    std::string path;
    int index { 0 };
    bool embolden { false };
};

bool FontconfigReady()
{
    static const bool ready = [] {
        if (!FcInit())
            return false;
        // Hands fontconfig's own tables back at exit, so leak checks see only ours.
        std::atexit(FcFini);
        return true;
    }();
    return ready;
}

// What a font object asks fontconfig for: a scalable face of a family and weight.
FcPattern* Request(const std::wstring& name, LONG weight)
{
    FcPattern* pattern = FcPatternCreate();
    const std::string family = ToUtf8(name);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The file fontconfig picks for a family and weight; falls back to its default sans face.
bool ResolveFile(const std::wstring& name, LONG weight, FontFile* file)
{
    if (!FontconfigReady())
        return false;
    FcPattern* pattern = Request(name, weight);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    const bool bold = weight >= 600;
    FcChar8* path = nullptr;
    int index = 0, matchedWeight = FC_WEIGHT_REGULAR;
    FcBool embolden = FcFalse;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        file->path = reinterpret_cast<const char*>(path);
        file->index = index;
        // No bold member in the family: thicken the regular outlines.
        file->embolden = bold && (embolden || matchedWeight < FC_WEIGHT_DEMIBOLD);
    }
    FcPatternDestroy(match);
    return found;
}

int Pixels(FT_Pos value) // 26.6 fixed point, rounded
{
    return int((value + 32) >> 6);
}

class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(FT_Face face, bool embolden, bool bold, std::wstring family)
        : m_face(face), m_embolden(embolden), m_family(std::move(family))
    {
        m_bold = bold;
        const FT_Size_Metrics& metrics = face->size->metrics;
        m_ascent = Pixels(metrics.ascender);
        m_descent = Pixels(-metrics.descender);
        m_internalLeading = std::max(0, m_ascent + m_descent - int(metrics.y_ppem));
        m_maxWidth = Pixels(metrics.max_advance);
        const int offset = Pixels(FT_MulFix(-face->underline_position, metrics.y_scale));
        m_underlineThickness = std::max(1, Pixels(FT_MulFix(face->underline_thickness, metrics.y_scale)));
        m_underlineOffset = std::clamp(offset - m_underlineThickness / 2, 1, std::max(1, m_descent - m_underlineThickness));
        std::vector<const GlyphImage*> x;
        Glyphs(L"x", 1, &x);
        m_averageWidth = x[0]->advance;
    }
    ~FreeTypeFace() override
    {
        std::lock_guard lock(g_engineLock);
        for (Candidate& candidate : m_fallbacks) {
            if (candidate.face)
                FT_Done_Face(candidate.face);
        }
        FT_Done_Face(m_face);
    }

    void Glyphs(const wchar_t* text, std::size_t count, std::vector<const GlyphImage*>* out) override
    {
        out->clear();
        out->reserve(count);
        std::lock_guard lock(m_glyphLock);
        for (std::size_t i = 0; i < count; ++i) {
            const auto c = std::uint32_t(text[i]);
            if (c < m_common.size() && m_common[c]) {
                out->push_back(m_common[c]);
                continue;
            }
            auto [it, added] = m_others.try_emplace(c);
            if (added)
                Render(c, &it->second);
            if (c < m_common.size())
                m_common[c] = &it->second;
            out->push_back(&it->second);
        }
    }

private:
    // A face of another font for a character this one lacks (Chinese in DejaVu Sans): the
    // first of fontconfig's fonts for the same request, best first, that has it, at this
    // face's pixel size. Null when no font has it. Called with g_engineLock held.
    FT_Face Fallback(std::uint32_t c)
    {
        if (!m_fallbacksSorted) {
            m_fallbacksSorted = true;
            SortFallbacks();
        }
        for (Candidate& candidate : m_fallbacks) {
            if (!candidate.face && !candidate.failed) {
                candidate.failed = FT_New_Face(Library(), candidate.path.c_str(), candidate.index, &candidate.face) != 0
                    || FT_Set_Pixel_Sizes(candidate.face, 0, m_face->size->metrics.y_ppem) != 0;
                if (candidate.failed && candidate.face) {
                    FT_Done_Face(candidate.face);
                    candidate.face = nullptr;
                }
            }
            if (candidate.face && FT_Get_Char_Index(candidate.face, c) != 0)
                return candidate.face;
        }
        return nullptr;
    }

    // Copies the files out of fontconfig's list, so that nothing here holds on to
    // fontconfig's caches (FcFini checks at exit that nothing does); each is opened when
    // a character is first looked for in it.
    void SortFallbacks()
    {
        if (!FontconfigReady())
            return;
        FcPattern* pattern = Request(m_family, m_bold ? FW_BOLD : FW_NORMAL);
        FcResult result = FcResultNoMatch;
        FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);
        if (!sorted)
            return;
        for (int i = 0; i < sorted->nfont; ++i) {
            FcPattern* font = sorted->fonts[i];
            FcChar8* path = nullptr;
            int index = 0;
            if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch)
                continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            Candidate candidate;
            candidate.path = reinterpret_cast<const char*>(path);
            candidate.index = index;
            m_fallbacks.push_back(std::move(candidate));
        }
        FcFontSetDestroy(sorted);
    }

    void Render(std::uint32_t c, GlyphImage* glyph)
    {
        std::lock_guard lock(g_engineLock);
        FT_Face face = m_face;
        bool embolden = m_embolden;
        if (FT_Get_Char_Index(m_face, c) == 0) {
            if (FT_Face other = Fallback(c)) {
                face = other;
                embolden = m_bold && !(other->style_flags & FT_STYLE_FLAG_BOLD);
            }
        }
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            return;
        FT_GlyphSlot slot = face->glyph;
        if (embolden)
            FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph->left = slot->bitmap_left;
        glyph->top = slot->bitmap_top;
        glyph->width = int(bitmap.width);
        glyph->height = int(bitmap.rows);
        glyph->advance = Pixels(slot->advance.x);
        glyph->coverage.resize(std::size_t(glyph->width) * std::size_t(glyph->height));
        for (int y = 0; y < glyph->height; ++y) {
            const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
            std::copy(row, row + glyph->width, glyph->coverage.begin() + std::ptrdiff_t(y) * glyph->width);
        }
    }

    FT_Face m_face;
    bool m_embolden;
    std::wstring m_family;
    // Other fonts for the same request, best first, each opened when first needed.
    struct Candidate {
        std::string path;
        int index { 0 };
        FT_Face face { nullptr };
        bool failed { false };
    };
    bool m_fallbacksSorted { false };
    std::vector<Candidate> m_fallbacks;
    std::mutex m_glyphLock;
    // Latin, Greek and Cyrillic by index; the rest by lookup. Nodes never move.
    std::array<const GlyphImage*, 0x500> m_common {};
    std::unordered_map<std::uint32_t, GlyphImage> m_others;
};

std::shared_ptr<FontFace> Load(const FontFile& file, LONG height, bool bold, const std::wstring& family)
{
    FT_Face face = nullptr;
    {
        std::lock_guard lock(g_engineLock);
        FT_Library library = Library();
        if (!library || FT_New_Face(library, file.path.c_str(), file.index, &face) != 0)
            return nullptr;
        FT_Size_RequestRec request {};
        if (height > 0) {
            // The cell (ascender + descender) is the height asked for.
            request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
            request.height = FT_Long(height) * 64;
        } else {
            request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
            request.height = FT_Long(height < 0 ? -height : 12) * 64;
        }
        if (FT_Request_Size(face, &request) != 0) {
            FT_Done_Face(face);
            return nullptr;
        }
    }
    return std::make_shared<FreeTypeFace>(face, file.embolden, bold, family);
}

}

std::shared_ptr<FontFace> FontFace::Get(const std::wstring& name, LONG height, LONG weight)
{
    using Key = std::tuple<std::wstring, LONG, bool>;
    static std::mutex cacheLock;
    static auto* cache = new std::map<Key, std::shared_ptr<FontFace>>; // kept to the end
    const bool bold = weight >= 600;
    const Key key { name.empty() ? SystemFontFace() : name, height, bold };
    std::lock_guard lock(cacheLock);
    if (auto it = cache->find(key); it != cache->end())
        return it->second;
    FontFile file;
    {
        std::lock_guard engine(g_engineLock);
        if (!ResolveFile(std::get<0>(key), weight, &file))
            return nullptr;
    }
    std::shared_ptr<FontFace> face = Load(file, height, bold, std::get<0>(key));
    if (face)
        cache->emplace(key, face);
    return face;
}

}
