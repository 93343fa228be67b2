#pragma once
// Faces at a pixel size and their rendered glyphs. The one door to FreeType and fontconfig:
// only FontEngine.cpp includes them.

#include "GdiObjects.h"
#include "platform/Text.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Device {

// One glyph's anti-aliased coverage (0 = none, 255 = full), placed relative to the pen on
// the baseline: the bitmap's top-left is at (pen + left, baseline − top).
struct GlyphImage {
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int height { 0 };
    int advance { 0 };
    std::vector<BYTE> coverage;
};

// A face resolved from a name and weight, at one pixel size. Shared by every font object
// that asks for the same thing; lives until the process ends. Glyphs are rendered once
// and kept.
class FontFace {
public:
    // Null when no face could be found or loaded. `height` is the font's lfHeight:
    // negative = character (em) height in pixels, positive = cell height, 0 = a default.
    static std::shared_ptr<FontFace> Get(const std::wstring& name, LONG height, LONG weight);

    virtual ~FontFace() = default;

    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int Height() const { return m_ascent + m_descent; }
    int InternalLeading() const { return m_internalLeading; }
    int AverageWidth() const { return m_averageWidth; }
    int MaxWidth() const { return m_maxWidth; }
    // Top of the underline below the baseline, and its thickness, in pixels.
    int UnderlineOffset() const { return m_underlineOffset; }
    int UnderlineThickness() const { return m_underlineThickness; }
    bool Bold() const { return m_bold; }

    // The glyphs of `text`, one per character; the pointers live as long as the face.
    // Callers on any thread.
    virtual void Glyphs(const wchar_t* text, std::size_t count, std::vector<const GlyphImage*>* out) = 0;

protected:
    int m_ascent { 0 };
    int m_descent { 0 };
    int m_internalLeading { 0 };
    int m_averageWidth { 0 };
    int m_maxWidth { 0 };
    int m_underlineOffset { 1 };
    int m_underlineThickness { 1 };
    bool m_bold { false };
};

struct FontObject final : GdiObject {
    FontObject() : GdiObject(Kind::Font) {}
    LOGFONTW logFont {};
    std::shared_ptr<FontFace> face;
};

}
