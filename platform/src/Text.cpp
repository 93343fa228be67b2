// Fonts, text drawing and measuring, DrawText's layout, and the record of drawn texts.
#include "FontEngine.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <utility>

using namespace Device;

namespace {

std::mutex g_settingsLock;
std::wstring g_systemFace = L"DejaVu Sans";

std::mutex g_recordLock;
bool g_recording = false;
std::vector<DrawnText> g_record;

// Uses the DC's selected font if it has a face, otherwise the stock font. That can be null when no
// face loaded, and callers return early then.
FontObject* FontOf(const DeviceContext& dc)
{
    return dc.font && dc.font->face ? dc.font : StockSystemFont();
}

// Glyphs of one line and its width.
struct Run {
    std::vector<const GlyphImage*> glyphs;
    int width { 0 };
};

// The width is the plain sum of glyph advances. Wrap and WithEllipsis index run.glyphs by
// character position in the text.
Run Shape(FontFace& face, const wchar_t* text, std::size_t count)
{
    Run run;
    face.Glyphs(text, count, &run.glyphs);
    for (const GlyphImage* g : run.glyphs)
        run.width += g->advance;
    return run;
}

int Width(FontFace& face, const std::wstring& text)
{
    return Shape(face, text.data(), text.size()).width;
}

// Clips the glyph box to clip, then blends each covered channel as (colour·a + dest·(255−a) +
// 127)/255 with rounding. For a = 128, colour 255 and dest 0 this gives 32767/255 = 128. Channels
// are in B, G, R byte order, and the fourth byte of a 4-byte pixel is set to 0.
void BlendGlyph(const Surface& surface, const GlyphImage& g, int x, int y, const RECT& clip, COLORREF colour)
{
    const int left = std::max<int>(x, clip.left), right = std::min<int>(x + g.width, clip.right);
    const int top = std::max<int>(y, clip.top), bottom = std::min<int>(y + g.height, clip.bottom);
    const unsigned c[3] = { GetBValue(colour), GetGValue(colour), GetRValue(colour) };
    const int bytes = surface.BytesPerPixel();
    for (int py = top; py < bottom; ++py) {
        // The coverage row starts at the clipped column, (left − x) into the glyph's row, and the
        // row index is py − y.
        const BYTE* cover = g.coverage.data() + std::ptrdiff_t(py - y) * g.width + (left - x);
        BYTE* p = surface.At(left, py);
        for (int px = left; px < right; ++px, ++cover, p += bytes) {
            const unsigned a = *cover;
            if (a == 0)
                continue;
            for (int k = 0; k < 3; ++k)
                p[k] = BYTE((c[k] * a + p[k] * (255 - a) + 127) / 255);
            if (bytes == 4)
                p[3] = 0;
        }
    }
}

// Adds an entry only while recording is on. The cell is stored in device coordinates, that is,
// logical plus the DC origin.
void Record(const DeviceContext& dc, const FontObject& font, const std::wstring& text, const RECT& cell)
{
    std::lock_guard lock(g_recordLock);
    if (!g_recording)
        return;
    const LOGFONTW& lf = font.logFont;
    RECT device = cell;
    OffsetRect(&device, dc.origin.x, dc.origin.y);
    g_record.push_back(DrawnText { text, device, dc.textColour, lf.lfFaceName, lf.lfHeight, lf.lfWeight,
                                   lf.lfUnderline != 0 });
}

// Draws one line with its cell's top-left at logical (x, y), clipped to `clipRect` when
// given; `underlineAt` is the index of one character to underline (a prefix), or −1.
void DrawLine(DeviceContext& dc, int x, int y, const std::wstring& text, const RECT* clipRect, int underlineAt = -1)
{
    FontObject* font = FontOf(dc);
    if (!font)
        return;
    FontFace& face = *font->face;
    const Run run = Shape(face, text.data(), text.size());
    // The cell is recorded before any clipping, so text that is fully clipped or invisible still
    // appears in the record.
    const RECT cell { x, y, x + run.width, y + face.Height() };
    Record(dc, *font, text, cell);

    // The device-space clip is the DC's clip intersected with the caller's rectangle after
    // shifting it by the origin.
    RECT clip = dc.DeviceClip();
    if (clipRect) {
        RECT logical = *clipRect;
        OffsetRect(&logical, dc.origin.x, dc.origin.y);
        IntersectRect(&clip, &clip, &logical);
    }
    if (IsRectEmpty(&clip))
        return;
    const Surface& surface = dc.Target();
    RECT deviceCell = cell;
    OffsetRect(&deviceCell, dc.origin.x, dc.origin.y);
    if (dc.backMode == OPAQUE) {
        RECT fill;
        if (IntersectRect(&fill, &deviceCell, &clip))
            FillSurface(surface, fill, dc.backColour);
    }
    const int baseline = deviceCell.top + face.Ascent();
    int pen = deviceCell.left;
    // The underline spans the whole run by default; a prefix index narrows it to that glyph's
    // advance.
    int underlineLeft = deviceCell.left, underlineRight = deviceCell.right;
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
        const GlyphImage& g = *run.glyphs[i];
        if (int(i) == underlineAt) {
            underlineLeft = pen;
            underlineRight = pen + g.advance;
        }
        // Glyphs with no bitmap, such as spaces, only advance the pen.
        if (g.width > 0)
            BlendGlyph(surface, g, pen + g.left, baseline - g.top, clip, dc.textColour);
        pen += g.advance;
    }
    // An underline is drawn for underlined fonts or for a prefix, at the face's underline offset
    // below the baseline, clipped like the glyphs.
    if (font->logFont.lfUnderline || underlineAt >= 0) {
        const RECT line { underlineLeft, baseline + face.UnderlineOffset(), underlineRight,
                          baseline + face.UnderlineOffset() + face.UnderlineThickness() };
        RECT visible;
        if (IntersectRect(&visible, &line, &clip))
            FillSurface(surface, visible, dc.textColour);
    }
}

// "&x" → x, underlined; "&&" → "&". Returns the index of the underlined character or −1.
int StripPrefixes(std::wstring* text)
{
    // "&Save && exit" becomes "Save & exit" and returns 0. A lone "&" at the end is kept as is,
    // and only the first prefix's index is returned.
    std::wstring out;
    int underline = -1;
    for (std::size_t i = 0; i < text->size(); ++i) {
        if ((*text)[i] == L'&' && i + 1 < text->size()) {
            ++i;
            if ((*text)[i] != L'&' && underline < 0)
                underline = int(out.size());
        }
        out += (*text)[i];
    }
    *text = std::move(out);
    return underline;
}

// Breaks one paragraph into lines no wider than `width` after spaces; a word wider than
// `width` gets a line of its own. Spaces at a break are dropped.
void Wrap(FontFace& face, const std::wstring& paragraph, int width, std::vector<std::wstring>* lines)
{
    // An empty paragraph still adds one empty line, so blank lines keep their height in DrawTextW.
    if (paragraph.empty()) {
        lines->push_back({});
        return;
    }
    const Run run = Shape(face, paragraph.data(), paragraph.size());
    std::size_t start = 0;
    const std::size_t n = paragraph.size();
    while (start < n) {
        int used = 0;
        std::size_t end = start, lastBreak = std::wstring::npos;
        // Takes characters while they fit. The first character is always taken, and so is any
        // space even past the width, so trailing spaces never force a break.
        while (end < n && (used + run.glyphs[end]->advance <= width || end == start || paragraph[end] == L' ')) {
            if (paragraph[end] == L' ')
                lastBreak = end;
            used += run.glyphs[end]->advance;
            ++end;
        }
        std::size_t cut = end, next = end;
        // On overflow the line breaks at its last space after start. With width 6 and every
        // advance 1, "one two" stops taking characters at index 6, breaks at the space (index 3),
        // and gives "one" and then "two".
        if (end < n && lastBreak != std::wstring::npos && lastBreak > start) {
            cut = lastBreak;
            next = lastBreak + 1;
        } else if (end < n) {
            // A word wider than the line is not split: it takes the line alone and overflows.
            while (cut < n && paragraph[cut] != L' ')
                ++cut;
            next = cut;
        }
        // Trims trailing spaces from this line; the next loop skips leading spaces of the
        // following one.
        while (cut > start && paragraph[cut - 1] == L' ')
            --cut;
        while (next < n && paragraph[next] == L' ')
            ++next;
        lines->push_back(paragraph.substr(start, cut - start));
        start = next;
    }
}

// Shortens a line wider than `width` to its longest start that fits with "..." after it.
std::wstring WithEllipsis(FontFace& face, const std::wstring& line, int width)
{
    if (Width(face, line) <= width)
        return line;
    const Run run = Shape(face, line.data(), line.size());
    const int dots = Width(face, L"...");
    int used = 0;
    std::size_t keep = 0;
    // Keeps characters while they plus the dots fit. If not even the dots fit, keep stays 0 and
    // only "..." is returned, which may itself be wider than width.
    while (keep < line.size() && used + run.glyphs[keep]->advance + dots <= width)
        used += run.glyphs[keep++]->advance;
    return line.substr(0, keep) + L"...";
}

std::vector<std::wstring> Paragraphs(const std::wstring& text, bool singleLine)
{
    // Starting with one empty paragraph makes empty text produce one line. "\r\n" counts as one
    // break, and a lone "\r" or "\n" as one each, so "a\r\nb\n" gives "a", "b", "". In single-line
    // mode breaks are dropped and the pieces join.
    std::vector<std::wstring> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            if (!singleLine) {
                if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                    ++i;
                out.emplace_back();
            }
            continue;
        }
        out.back() += c;
    }
    return out;
}

}

namespace Device {

FontObject* StockSystemFont()
{
    // Built once on first use and never freed; the stock flag marks it.
    static FontObject* const font = [] {
        auto* f = new FontObject;
        f->stock = true;
        f->logFont.lfHeight = -12;
        f->logFont.lfWeight = FW_NORMAL;
        f->face = FontFace::Get(L"", -12, FW_NORMAL);
        return f;
    }();
    // While the stock face failed to load, every call returns null.
    return font->face ? font : nullptr;
}

std::wstring SystemFontFace()
{
    std::lock_guard lock(g_settingsLock);
    return g_systemFace;
}

void SetSystemFontFace(const std::wstring& face)
{
    std::lock_guard lock(g_settingsLock);
    g_systemFace = face;
}

void RecordTexts(bool on)
{
    std::lock_guard lock(g_recordLock);
    g_recording = on;
}

std::vector<DrawnText> RecordedTexts()
{
    std::lock_guard lock(g_recordLock);
    return g_record;
}

void ClearRecordedTexts()
{
    std::lock_guard lock(g_recordLock);
    g_record.clear();
}

}

HFONT CreateFontIndirectW(const LOGFONTW* logFont)
{
    if (!logFont)
        return nullptr;
    auto* font = new (std::nothrow) FontObject;
    if (!font)
        return nullptr;
    font->logFont = *logFont;
    // Forces the face name to end within LF_FACESIZE even if the caller filled every character.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = L'\0';
    font->face = FontFace::Get(font->logFont.lfFaceName, logFont->lfHeight, logFont->lfWeight);
    if (!font->face) {
        delete font;
        return nullptr;
    }
    // The handle points at the GdiObject base of the font.
    return reinterpret_cast<HFONT>(static_cast<GdiObject*>(font));
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics)
{
    DeviceContext* dc = AsDC(handle);
    FontObject* font = dc ? FontOf(*dc) : nullptr;
    if (!font || !metrics)
        return FALSE;
    const FontFace& face = *font->face;
    *metrics = TEXTMETRICW { face.Height(), face.Ascent(), face.Descent(), face.InternalLeading(), 0,
                             face.AverageWidth(), face.MaxWidth(), face.Bold() ? FW_BOLD : FW_NORMAL };
    return TRUE;
}

COLORREF SetTextColor(HDC handle, COLORREF colour)
{
    DeviceContext* dc = AsDC(handle);
    if (!dc)
        return CLR_INVALID;
    // Keeps only the low 24 colour bits and returns the previous colour.
    return std::exchange(dc->textColour, colour & 0xFFFFFF);
}

COLORREF SetBkColor(HDC handle, COLORREF colour)
{
    DeviceContext* dc = AsDC(handle);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->backColour, colour & 0xFFFFFF);
}

int SetBkMode(HDC handle, int mode)
{
    DeviceContext* dc = AsDC(handle);
    // An unknown mode changes nothing and returns 0.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->backMode, mode);
}

BOOL GetTextExtentPoint32W(HDC handle, const WCHAR* text, int count, SIZE* size)
{
    DeviceContext* dc = AsDC(handle);
    FontObject* font = dc ? FontOf(*dc) : nullptr;
    // A count of 0 with null text is allowed and gives width 0 and the line height.
    if (!font || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    *size = SIZE { Shape(*font->face, text, std::size_t(count)).width, font->face->Height() };
    return TRUE;
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* dx)
{
    DeviceContext* dc = AsDC(handle);
    // Per-character spacing (dx) is not supported, so passing it fails.
    if (!dc || dx || (count > 0 && !text))
        return FALSE;
    // ETO_OPAQUE fills rect with the background colour, within the DC clip, before the text is
    // drawn; ETO_CLIPPED also limits the text to rect.
    if ((options & ETO_OPAQUE) && rect) {
        RECT device = *rect;
        OffsetRect(&device, dc->origin.x, dc->origin.y);
        const RECT clip = dc->DeviceClip();
        if (IntersectRect(&device, &device, &clip))
            FillSurface(dc->Target(), device, dc->backColour);
    }
    if (count > 0)
        DrawLine(*dc, x, y, std::wstring(text, count), (options & ETO_CLIPPED) ? rect : nullptr);
    return TRUE;
}

int DrawTextW(HDC handle, const WCHAR* text, int count, RECT* rect, UINT format)
{
    DeviceContext* dc = AsDC(handle);
    FontObject* font = dc ? FontOf(*dc) : nullptr;
    if (!font || !rect || !text)
        return 0;
    // A negative count means the text is NUL-terminated.
    std::wstring all = count < 0 ? std::wstring(text) : std::wstring(text, std::size_t(count));
    FontFace& face = *font->face;
    const bool singleLine = format & DT_SINGLELINE;
    const int width = rect->right - rect->left;

    int underlineAt = -1;
    // Prefixes are stripped before splitting, so underlineAt indexes the stripped text.
    if (!(format & DT_NOPREFIX))
        underlineAt = StripPrefixes(&all);
    std::vector<std::wstring> lines;
    for (const std::wstring& paragraph : Paragraphs(all, singleLine)) {
        if ((format & DT_WORDBREAK) && !singleLine)
            Wrap(face, paragraph, width, &lines);
        else
            lines.push_back(paragraph);
    }
    // Only a prefix on a single unwrapped line keeps its place reliably.
    if (lines.size() != 1)
        underlineAt = -1;
    // Ellipsis is applied to each line after wrapping.
    if (format & DT_END_ELLIPSIS)
        for (std::wstring& line : lines)
            line = WithEllipsis(face, line, width);

    const int lineHeight = face.Height();
    const int height = lineHeight * int(lines.size());
    int top = rect->top;
    // Vertical alignment applies only to single-line text. With rect top 0, bottom 40 and line
    // height 14, centring puts top at (40 − 14)/2 = 13.
    if (singleLine && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        top = rect->bottom - lineHeight;

    // Only measures: rect is resized to the widest line and the total line height, and nothing is
    // drawn. Vertical alignment is ignored here.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const std::wstring& line : lines)
            widest = std::max(widest, Width(face, line));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    int y = top;
    for (const std::wstring& line : lines) {
        const int lineWidth = Width(face, line);
        int x = rect->left;
        // A line wider than the rect gets a negative centring offset and starts left of it; it is
        // clipped unless DT_NOCLIP is set.
        if (format & DT_CENTER)
            x = rect->left + (width - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - lineWidth;
        // Empty lines are not drawn but still take a line's height.
        if (!line.empty())
            DrawLine(*dc, x, y, line, clip, underlineAt);
        y += lineHeight;
    }
    // Returns the bottom of the drawn line relative to rect->top, e.g. 13 + 14 − 0 = 27 for the
    // centred case above.
    if (singleLine && (format & (DT_VCENTER | DT_BOTTOM)))
        return top + lineHeight - rect->top;
    return height;
}
