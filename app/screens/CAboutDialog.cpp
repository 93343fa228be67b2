#include "CAboutDialog.h"

#include "CAppSettings.h"
#include "FittedText.h"
#include "ProgramGlobals.h"
#include "ProgramVersion.h"
#include "ResourceIds.h"
#include "Settings.h"

#include "CAppFonts.h"
#include "Scale.h"

#include "platform/Process.h"
#include "platform/Text.h"

#include <algorithm>
#include <cwchar>

namespace {

// The text's lines in `width` pixels of the font selected in `dc`: each paragraph
// word-wrapped, an empty paragraph an empty line.
std::vector<std::wstring> WrapLines(HDC dc, const std::wstring& text, int width)
{
    // The loop runs while start ≤ size, so empty text gives one empty line and a trailing break
    // gives an empty last line. "a\r\n\r\nb" gives "a", "" and "b".
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring paragraph = text.substr(start, end - start);
        if (paragraph.empty())
            lines.emplace_back();
        else
            for (std::wstring& line : FitLines(dc, paragraph, width, 1000))
                lines.push_back(std::move(line));
        // CR LF counts as one break. A lone CR or LF each count as one break too.
        if (end < text.size() && text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

int LineHeight(HDC dc)
{
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    // At least 1, so the divisions by lineHeight in PaintBody never divide by zero.
    return std::max<int>(metrics.tmHeight, 1);
}

}

CAboutDialog::CAboutDialog() : CPage(IDR_ABOUT, IDS_ABOUT)
{
    SetBackCommand(ID_DONE);
    // The text is formatted once here. Painting only re-wraps it.
    m_text = FormatText(LoadText(IDS_ABOUT_TEXT), { VersionText() });
}

std::wstring CAboutDialog::VersionText()
{
    WCHAR version[32] = {};
    // The minor part is zero-padded to two digits, so 1 and 5 give "1.05".
    std::swprintf(version, 32, L"%d.%.2d", kProgramVersionMajor, kProgramVersionMinor);
    return version;
}

void CAboutDialog::PaintBody(HDC dc, const RECT& body)
{
    const CAppSettings& settings = CAppSettings::Instance();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    const CAppFonts& fonts = CAppFonts::Instance();
    int left = body.left + ScaleX(8);
    int right = body.right - ScaleX(8);
    // A third of body.bottom, the preferred top of the text. The room runs from 8 scaled pixels
    // under the top to the bottom.
    const int third = body.bottom / 3;
    const int highest = body.top + ScaleY(8);
    const int room = body.bottom - highest;

    // The 9-point font from a third of the height down while the text fits there; else
    // higher up, then smaller fonts.
    HGDIOBJ old = SelectObject(dc, fonts.Regular9());
    std::vector<std::wstring> lines;
    int lineHeight = 1;
    // The fonts are tried largest first and the first whose wrapped lines fit wins. If none fits,
    // the 7-point font stays selected.
    for (HFONT font : { fonts.Regular9(), fonts.Regular8(), fonts.Regular7() }) {
        SelectObject(dc, font);
        lines = WrapLines(dc, m_text, right - left);
        lineHeight = LineHeight(dc);
        if (int(lines.size()) * lineHeight <= room)
            break;
    }
    // Still too long: it scrolls, with arrows in margins of their own saying so.
    const CBitmapBuffer& up = settings.Arrow(CAppSettings::eArrowUp);
    const CBitmapBuffer& down = settings.Arrow(CAppSettings::eArrowDown);
    const bool scrolls = int(lines.size()) * lineHeight > room;
    // Margins of one arrow width on both sides keep the text centred. The text is re-wrapped
    // because the column is now narrower.
    if (scrolls) {
        left += down.Width();
        right -= down.Width();
        lines = WrapLines(dc, m_text, right - left);
    }
    const int height = int(lines.size()) * lineHeight;
    // With body 0..300, ScaleY(8) = 8 and third 100, a text 150 high starts at 100. A text 250
    // high starts at 50, and one taller than 292 starts at 8.
    const int top = std::max(highest, std::min(third, int(body.bottom) - height));
    const int visible = std::max((int(body.bottom) - top) / lineHeight, 1);
    // 30 lines with 20 visible give a last first line of 10. The clamp below keeps the position
    // valid after a font or size change.
    m_lastFirstLine = std::max(int(lines.size()) - visible, 0);
    m_firstLine = std::clamp(m_firstLine, 0, m_lastFirstLine);

    int y = top;
    for (int i = m_firstLine; i < int(lines.size()) && i < m_firstLine + visible; ++i, y += lineHeight) {
        RECT line { left, y, right, y + lineHeight };
        DrawTextW(dc, lines[std::size_t(i)].c_str(), -1, &line, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    if (scrolls && m_firstLine > 0)
        up.BlitTransparent(dc, right + ScaleX(4), top, kTransparentKey);
    if (scrolls && m_firstLine < m_lastFirstLine)
        down.BlitTransparent(dc, right + ScaleX(4), top + visible * lineHeight - down.Height(), kTransparentKey);
}

void CAboutDialog::OnCommand(WORD command)
{
    if (command == ID_WEB) {
        // The browser is started, not waited for; the page stays.
        std::wstring address = LoadProductPage();
        PROCESS_INFORMATION info {};
        // The address is passed as the command line, and the result is not checked.
        CreateProcessW(L"iexplore.exe", address.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info);
        return;
    }
    // Every other command goes to the base page.
    CPage::OnCommand(command);
}

void CAboutDialog::OnKeyDown(WPARAM key)
{
    // The bounds come from the last paint, and the page is repainted only when the first line
    // actually moved.
    const int first = m_firstLine;
    if (key == VK_UP)
        m_firstLine = std::max(m_firstLine - 1, 0);
    else if (key == VK_DOWN)
        m_firstLine = std::min(m_firstLine + 1, m_lastFirstLine);
    if (m_firstLine != first)
        InvalidateRect(Handle(), nullptr, FALSE);
}
