/*
 * Checks text drawing on a white 200 × 60 TinyBitmap through two views: the pixels, read back with
 * At, and the device's record of each drawn string with its cell, font, weight and colour. The
 * fixture selects a 16-pixel DejaVu Sans font with a transparent background before each test and
 * reselects the old font before deleting its own. Width and LineHeight measure with whatever font
 * is selected at the time, so expected positions follow the font's real metrics rather than fixed
 * numbers.
 */
#include "platform/Text.h"

#include "TinyBitmap.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// A negative height asks for the character height without internal leading, a positive one for the
// whole cell. At most LF_FACESIZE − 1 characters are copied into the zeroed LOGFONT, so the face
// name stays terminated.
HFONT MakeFont(LONG height, LONG weight = FW_NORMAL, bool underline = false, const wchar_t* face = L"DejaVu Sans")
{
    LOGFONTW lf {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfUnderline = underline;
    lf.lfQuality = CLEARTYPE_QUALITY;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

// A white 200×60 surface with a 16-pixel DejaVu Sans font and the text record on.
class TextTest : public ::testing::Test {
protected:
    TextTest() : m_bitmap(200, 60)
    {
        m_bitmap.Fill(0xFFFFFF);
        m_font = MakeFont(-16);
        m_previous = SelectObject(Dc(), m_font);
        SetBkMode(Dc(), TRANSPARENT);
        // Clearing before recording starts means each test begins with an empty record.
        Device::ClearRecordedTexts();
        Device::RecordTexts(true);
    }
    ~TextTest() override
    {
        Device::RecordTexts(false);
        Device::ClearRecordedTexts();
        // The original object goes back in first, so the fixture's font is no longer selected when
        // it is deleted.
        SelectObject(Dc(), m_previous);
        DeleteObject(m_font);
    }
    HDC Dc() const { return m_bitmap.Dc(); }
    int Width(const std::wstring& text) const
    {
        SIZE size {};
        GetTextExtentPoint32W(Dc(), text.c_str(), int(text.size()), &size);
        return size.cx;
    }
    int LineHeight() const
    {
        TEXTMETRICW tm {};
        GetTextMetricsW(Dc(), &tm);
        return tm.tmHeight;
    }
    std::vector<std::wstring> DrawnLines() const
    {
        std::vector<std::wstring> lines;
        for (const Device::DrawnText& t : Device::RecordedTexts())
            lines.push_back(t.text);
        return lines;
    }
    // True when some pixel outside `r` is no longer white.
    bool TouchedOutside(const RECT& r) const
    {
        // Scans all 200 × 60 pixels with alpha masked off. An empty rectangle makes every pixel
        // count as outside, so the check then means nothing was drawn anywhere.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (!PtInRect(&r, POINT { x, y }) && (m_bitmap.At(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    return true;
        return false;
    }

    TinyBitmap m_bitmap;
    HFONT m_font {};
    HGDIOBJ m_previous {};
};

}

TEST_F(TextTest, MetricsFollowTheRequestedHeight)
{
    ASSERT_NE(m_font, nullptr);
    TEXTMETRICW tm {};
    ASSERT_TRUE(GetTextMetricsW(Dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmHeight, 16); // a character height of 16 leaves room for accents
    EXPECT_LT(tm.tmHeight, 24);
    // For a negative request the internal leading is exactly the surplus over 16, so the character
    // height equals the request.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16);

    // A positive height is the whole cell.
    HFONT cell = MakeFont(20);
    HGDIOBJ old = SelectObject(Dc(), cell);
    GetTextMetricsW(Dc(), &tm);
    // Rounding of the cell is allowed one pixel either way.
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    SelectObject(Dc(), old);
    DeleteObject(cell);
}

TEST_F(TextTest, ExtentsAddUpAndBoldIsWider)
{
    // Widths add with no adjustment between these two letters, and an empty string measures 0.
    EXPECT_EQ(Width(L"ab"), Width(L"a") + Width(L"b"));
    EXPECT_EQ(Width(L""), 0);
    EXPECT_GT(Width(L"Погода"), Width(L"Пог"));
    const int regular = Width(L"Horavista");
    HFONT bold = MakeFont(-16, FW_BOLD);
    HGDIOBJ old = SelectObject(Dc(), bold);
    EXPECT_GT(Width(L"Horavista"), regular);
    TEXTMETRICW tm {};
    GetTextMetricsW(Dc(), &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    SelectObject(Dc(), old);
    DeleteObject(bold);
    // An unknown face falls back to the default sans face rather than failing.
    HFONT unknown = MakeFont(-16, FW_NORMAL, false, L"No Such Face");
    EXPECT_NE(unknown, nullptr);
    DeleteObject(unknown);
}

TEST_F(TextTest, GlyphsTakeTheTextColourInsideTheirCell)
{
    SetTextColor(Dc(), RGB(0, 0, 255));
    ASSERT_TRUE(ExtTextOutW(Dc(), 10, 5, 0, nullptr, L"Hg", 2, nullptr));
    // The cell runs from the origin across the string's width and down one line height; in
    // transparent mode every pixel outside it must stay white.
    const RECT cell { 10, 5, 10 + Width(L"Hg"), 5 + LineHeight() };
    EXPECT_FALSE(TouchedOutside(cell));
    // Inside a full block the colour is exact, and alpha is cleared as for any drawing.
    const int w = Width(L"\x2588");
    ExtTextOutW(Dc(), 60, 5, 0, nullptr, L"\x2588", 1, nullptr);
    // The block's centre is fully inked, so it reads exactly as blue, 0x0000FF, with 0 in the
    // alpha byte.
    EXPECT_EQ(m_bitmap.At(60 + w / 2, 5 + LineHeight() / 2), 0x000000FFu);

    // An opaque background fills the cell.
    SetBkMode(Dc(), OPAQUE);
    SetBkColor(Dc(), RGB(255, 0, 0));
    ExtTextOutW(Dc(), 100, 5, 0, nullptr, L" ", 1, nullptr);
    // Even a space, which has no ink, paints its cell in red; (101, 6) is just inside its top-left
    // corner.
    EXPECT_EQ(m_bitmap.At(101, 6) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(TextTest, UnderlineDrawsUnderTheBaseline)
{
    HFONT underlined = MakeFont(-16, FW_NORMAL, true);
    SelectObject(Dc(), underlined);
    TEXTMETRICW tm {};
    GetTextMetricsW(Dc(), &tm);
    SetTextColor(Dc(), RGB(0, 0, 0));
    ExtTextOutW(Dc(), 0, 0, 0, nullptr, L"   ", 3, nullptr); // spaces: only the line
    int inked = 0;
    // Column 2 lies under the first space; every black row in it must be at or below tmAscent, the
    // baseline row, and at least one must be black.
    for (int y = 0; y < tm.tmHeight; ++y) {
        if ((m_bitmap.At(2, y) & 0xFFFFFF) == 0) {
            EXPECT_GE(y, tm.tmAscent) << "row " << y;
            ++inked;
        }
    }
    EXPECT_GE(inked, 1);
    // The fixture's font goes back in before the underlined one is deleted.
    SelectObject(Dc(), m_font);
    DeleteObject(underlined);
}

TEST_F(TextTest, DrawTextAlignsInItsRectangle)
{
    struct Row {
        const char* name;
        UINT format;
        int left, top; // expected cell corner; -1 = computed below
    };
    // The box is 180 wide and 40 high. With a text width of 14, for instance, the centred cell
    // would start at 10 + (180 − 14) / 2 = 93.
    const RECT box { 10, 10, 190, 50 };
    const int w = Width(L"Hi"), h = LineHeight();
    const Row rows[] = {
        { "top left", DT_LEFT | DT_TOP, 10, 10 },
        { "centred", DT_CENTER, 10 + (180 - w) / 2, 10 },
        { "right", DT_RIGHT, 190 - w, 10 },
        { "vertical centre", DT_SINGLELINE | DT_VCENTER, 10, 10 + (40 - h) / 2 },
        { "bottom right", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 190 - w, 50 - h },
        { "vertical centre needs a single line", DT_VCENTER, 10, 10 },
    };
    // Each row draws "Hi" once and compares the single recorded cell; DT_VCENTER without
    // DT_SINGLELINE is ignored, so the last row stays at the top.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Device::ClearRecordedTexts();
        RECT r = box;
        // For single-line rows the return value is the text's bottom measured from the box top;
        // bottom right gives 50 − h + h − 10 = 40, the box height.
        const int result = DrawTextW(Dc(), L"Hi", -1, &r, row.format);
        const auto texts = Device::RecordedTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, L"Hi");
        EXPECT_EQ(texts[0].rect.left, row.left);
        EXPECT_EQ(texts[0].rect.top, row.top);
        EXPECT_EQ(texts[0].rect.right, row.left + w);
        EXPECT_EQ(texts[0].rect.bottom, row.top + h);
        EXPECT_EQ(texts[0].face, L"DejaVu Sans");
        EXPECT_EQ(texts[0].height, -16);
        // Centred and bottom lines report the offset to the text's bottom.
        EXPECT_EQ(result, (row.format & DT_SINGLELINE) ? row.top + h - 10 : h);
    }
}

TEST_F(TextTest, LineBreaksAndWordWrapping)
{
    struct Row {
        const char* name;
        const wchar_t* text;
        UINT format;
        int width; // of the rectangle; 0 = wide
        std::vector<std::wstring> lines;
    };
    // Widths come from the selected font, so each wrapping row's rectangle just fits the words
    // meant to share a line.
    const int twoWords = Width(L"aaa bbb");
    const Row rows[] = {
        { "CR LF, LF and CR", L"one\r\ntwo\nthree\rfour", DT_LEFT, 0, { L"one", L"two", L"three", L"four" } },
        { "single line drops breaks", L"one\r\ntwo", DT_SINGLELINE, 0, { L"onetwo" } },
        { "wrap at the last space that fits", L"aaa bbb ccc", DT_WORDBREAK, twoWords, { L"aaa bbb", L"ccc" } },
        { "spaces at a break vanish", L"aaa    bbb", DT_WORDBREAK, Width(L"aaa "), { L"aaa", L"bbb" } },
        { "a long word keeps a line of its own", L"ab cdefgh ij", DT_WORDBREAK, Width(L"ab cd"),
          { L"ab", L"cdefgh", L"ij" } },
        { "empty lines are kept", L"a\r\n\r\nb", DT_WORDBREAK, 0, { L"a", L"b" } },
        { "wrapping inside paragraphs", L"aaa bbb\r\nc", DT_WORDBREAK, Width(L"aaa"), { L"aaa", L"bbb", L"c" } },
    };
    // A zero width becomes the full 200 pixels; only lines with text are recorded, so the blank
    // line between "a" and "b" is not in the list.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Device::ClearRecordedTexts();
        RECT r { 0, 0, row.width ? row.width : 200, 60 };
        DrawTextW(Dc(), row.text, -1, &r, row.format);
        EXPECT_EQ(DrawnLines(), row.lines);
    }
    // An empty line still takes its height: "b" is on the third line.
    Device::ClearRecordedTexts();
    RECT r { 0, 0, 200, 60 };
    // Three line heights: "a", the empty line and "b".
    EXPECT_EQ(DrawTextW(Dc(), L"a\r\n\r\nb", -1, &r, DT_WORDBREAK), 3 * LineHeight());
    EXPECT_EQ(Device::RecordedTexts().back().rect.top, 2 * LineHeight());
}

TEST_F(TextTest, CalcRectMeasuresWithoutDrawing)
{
    RECT r { 5, 5, 5 + Width(L"aaa bbb"), 6 };
    // The rectangle starts one pixel tall; DT_CALCRECT grows its bottom to two lines while its
    // right edge keeps the width of "aaa bbb".
    const int height = DrawTextW(Dc(), L"aaa bbb ccc", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height, 2 * LineHeight());
    EXPECT_EQ(r.bottom, 5 + 2 * LineHeight());
    EXPECT_EQ(r.right, 5 + Width(L"aaa bbb"));
    EXPECT_TRUE(Device::RecordedTexts().empty());
    EXPECT_FALSE(TouchedOutside(RECT { 0, 0, 0, 0 }));

    // A word wider than the rectangle widens it.
    RECT narrow { 0, 0, Width(L"ab"), 1 };
    // "ab" fits, but "Horavista" does not and is not broken, so the rectangle widens to it and
    // takes two lines.
    DrawTextW(Dc(), L"ab Horavista", -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(narrow.right, Width(L"Horavista"));
    EXPECT_EQ(narrow.bottom, 2 * LineHeight());

    RECT single { 0, 0, 1, 1 };
    // On a single line the rectangle becomes the text's extent in both directions.
    DrawTextW(Dc(), L"Horavista", -1, &single, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(single.right, Width(L"Horavista"));
    EXPECT_EQ(single.bottom, LineHeight());
}

TEST_F(TextTest, EllipsisPrefixesAndClipping)
{
    const int room = Width(L"Horavista");
    RECT r { 0, 0, room, 30 };
    DrawTextW(Dc(), L"Horavista world clock", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    auto texts = Device::RecordedTexts();
    ASSERT_EQ(texts.size(), 1u);
    // The shortened text ends in the three-dot ellipsis, and its drawn cell stays within the room.
    EXPECT_EQ(texts[0].text.substr(texts[0].text.size() - 3), L"...");
    EXPECT_LE(texts[0].rect.right, room);
    // Text that fits is left alone.
    Device::ClearRecordedTexts();
    DrawTextW(Dc(), L"Horavista", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(DrawnLines(), std::vector<std::wstring> { L"Horavista" });

    struct Row {
        const wchar_t* text;
        UINT format;
        const wchar_t* drawn;
    };
    // A single & is not drawn, && draws one &, and DT_NOPREFIX draws the string as given.
    const Row rows[] = { { L"&File", 0, L"File" }, { L"a&&b", 0, L"a&b" }, { L"&File", DT_NOPREFIX, L"&File" } };
    for (const Row& row : rows) {
        Device::ClearRecordedTexts();
        RECT wide { 0, 0, 200, 30 };
        DrawTextW(Dc(), row.text, -1, &wide, row.format | DT_SINGLELINE);
        EXPECT_EQ(DrawnLines(), std::vector<std::wstring> { row.drawn });
    }

    // Clipped to the rectangle unless DT_NOCLIP.
    m_bitmap.Fill(0xFFFFFF);
    SetTextColor(Dc(), 0);
    const RECT small { 20, 20, 40, 30 };
    RECT box = small;
    // Eight W's are far wider than the 20 × 10 box, and a line is taller than 10, so unclipped
    // text would spill past its edges.
    DrawTextW(Dc(), L"WWWWWWWW", -1, &box, DT_SINGLELINE | DT_VCENTER);
    EXPECT_FALSE(TouchedOutside(small));
    box = small;
    DrawTextW(Dc(), L"WWWWWWWW", -1, &box, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_TRUE(TouchedOutside(small));
}

TEST_F(TextTest, RecordHoldsColourAndFontAndStopsWhenOff)
{
    SetTextColor(Dc(), RGB(1, 2, 3));
    ExtTextOutW(Dc(), 3, 4, 0, nullptr, L"Выход", 5, nullptr);
    auto texts = Device::RecordedTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"Выход");
    EXPECT_EQ(texts[0].colour, RGB(1, 2, 3));
    EXPECT_EQ(texts[0].rect.left, 3);
    EXPECT_EQ(texts[0].rect.top, 4);
    EXPECT_EQ(texts[0].weight, FW_NORMAL);
    EXPECT_FALSE(texts[0].underline);

    Device::RecordTexts(false);
    ExtTextOutW(Dc(), 3, 4, 0, nullptr, L"x", 1, nullptr);
    // With recording off the earlier entry stays, but no new one is added.
    EXPECT_EQ(Device::RecordedTexts().size(), 1u);
}

TEST_F(TextTest, CharactersTheFaceLacksComeFromAFallbackFont)
{
    // DejaVu Sans has no Chinese: each character is drawn from another font fontconfig
    // knows (the CJK font the build installs), not as the face's empty box.
    const auto ink = [&](const wchar_t* text) {
        m_bitmap.Fill(0xFFFFFF);
        // Each character is drawn alone at the origin and the top-left 40 × 30 pixels are
        // compared; different pictures with some non-white pixels show real glyphs rather than one
        // shared box.
        ExtTextOutW(Dc(), 0, 0, 0, nullptr, text, UINT(std::wcslen(text)), nullptr);
        std::vector<DWORD> pixels;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                pixels.push_back(m_bitmap.At(x, y) & 0xFFFFFF);
        return pixels;
    };
    const auto north = ink(L"北"), capital = ink(L"京");
    EXPECT_NE(north, capital);
    EXPECT_NE(std::count(north.begin(), north.end(), 0xFFFFFFu), std::ptrdiff_t(north.size()));
    EXPECT_GT(Width(L"北京"), Width(L"ab")); // full-width advances
}
