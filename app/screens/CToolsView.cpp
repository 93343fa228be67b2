/*
 * Shows one row per tool in a touch list, with its themed icon and title, plus the description
 * when the row is selected. DrawRow both measures and paints; row heights are cached in m_heights
 * and reset to -1 when the width or the selection changes. Up, Down and Return arrive as key
 * messages; Return and a UM_SELECTIONCHANGED message open a tool through the opener given at
 * construction. The release of Escape ends the message loop.
 */
#include "CToolsView.h"

#include "CAppSettings.h"
#include "CPage.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "Scale.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kClassName = L"HoravistaTools";

struct ToolTexts {
    UINT title;
    UINT description;
};
// Indexed by eTool, so the order must follow that enum.
constexpr ToolTexts kTools[eToolCount] = {
    { IDS_CURRENCY_CONVERTER, IDS_CURRENCY_DESCRIPTION }, { IDS_UNIT_CONVERTER, IDS_UNIT_DESCRIPTION },
    { IDS_PLANNER, IDS_PLANNER_DESCRIPTION },             { IDS_STOPWATCH, IDS_STOPWATCH_DESCRIPTION },
    { IDS_DATA_UPDATE, IDS_CHECK_FOR_UPDATE },            { IDS_SETTINGS, IDS_SETTINGS_DESCRIPTION },
    { IDS_ABOUT, IDS_ABOUT_DESCRIPTION },
};

}

CToolsView::CToolsView(ToolOpener opener) : m_opener(opener) {}

UINT CToolsView::TitleOf(int tool)
{
    // A number outside 0 to eToolCount-1 gives 0.
    return tool >= 0 && tool < eToolCount ? kTools[tool].title : 0;
}

bool CToolsView::Create(HWND frame, const RECT& rect)
{
    RegisterWindowClass(kClassName);
    return CWindow::Create(kClassName, L"", WS_VISIBLE, rect, frame);
}

LRESULT CToolsView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        for (int tool = 0; tool < eToolCount; ++tool)
            m_entries.push_back(Entry { tool, LoadText(kTools[tool].title), LoadText(kTools[tool].description) });
        // Every height starts as -1, so each row is measured on its first draw.
        m_heights.assign(m_entries.size(), -1);
        RECT client {};
        GetClientRect(Handle(), &client);
        m_list.Create(Handle(), client);
        m_list.SetDrawer(this);
        m_list.SetCount(int(m_entries.size()));
        return 0;
    }
    case WM_SIZE:
        // Word-wrapped descriptions take another height at another width.
        std::fill(m_heights.begin(), m_heights.end(), -1);
        // A zero width or height leaves the list as it is.
        if (LOWORD(std::uintptr_t(lParam)) && HIWORD(std::uintptr_t(lParam)))
            MoveWindow(m_list.Handle(), 0, 0, LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)), TRUE);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN: OnKeyDown(wParam); return 0;
    case WM_KEYUP:
        // Back, when its release reaches the screen.
        if (wParam == VK_ESCAPE)
            PostQuitMessage(0);
        return 0;
    // The row index comes in wParam.
    case UM_SELECTIONCHANGED: Open(int(wParam)); return 0;
    }
    return CScreenView::WindowProc(message, wParam, lParam);
}

void CToolsView::OnKeyDown(WPARAM key)
{
    switch (key) {
    case VK_UP: m_list.Up(); break;
    case VK_DOWN: m_list.Down(); break;
    case VK_RETURN: Open(m_list.Selected()); break;
    default: break;
    }
}

void CToolsView::Open(int index)
{
    // Nothing opens without an opener or with an index out of range.
    if (index < 0 || index >= int(m_entries.size()) || !m_opener)
        return;
    HWND frame = GetParent(Handle());
    // The opener returns only once the tool's page has closed, so any keys left queued belong to
    // that page.
    m_opener(m_entries[std::size_t(index)].number, frame);
    // The key that closed the page acts on the page alone.
    CPage::DropPendingKeys(frame);
    CPage::DropPendingKeys(Handle());
}

void CToolsView::SelectionChanged(int index)
{
    if (index >= 0 && index < int(m_heights.size()))
        m_heights[std::size_t(index)] = -1;
}

int CToolsView::DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly)
{
    if (index < 0 || index >= int(m_entries.size()))
        return 0;
    const Entry& entry = m_entries[std::size_t(index)];
    CAppSettings& settings = CAppSettings::Instance();
    const CBitmapBuffer& icon = settings.ToolIcon(entry.number);
    const CAppFonts& fonts = CAppFonts::Instance();
    const int textLeft = rect.left + icon.Width() + ScaleX(10);
    const int textRight = rect.right - ScaleX(4);
    int& height = m_heights[std::size_t(index)];

    HGDIOBJ old = SelectObject(dc, selected ? fonts.Bold9() : fonts.Regular9());
    RECT title { textLeft, rect.top + ScaleY(2), textRight, rect.top + ScaleY(2) };
    // DT_CALCRECT only measures: it sets title.bottom to the text's height below the top and
    // narrows title.right to the text.
    DrawTextW(dc, entry.title.c_str(), -1, &title, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    RECT description { textLeft, title.bottom, textRight, title.bottom };
    if (selected) {
        SelectObject(dc, fonts.Regular9());
        DrawTextW(dc, entry.description.c_str(), -1, &description, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        // The measurement narrowed the rectangle to the widest wrapped line; it is widened again
        // so the description wraps at the full width when drawn.
        description.right = textRight;
    }
    if (height < 0) {
        const int text = selected ? description.bottom + ScaleY(2) - rect.top : title.bottom - title.top;
        // For example, with a 32-pixel icon, ScaleY(2) equal to 2 and a 14-pixel title, an
        // unselected row is max(34, 14) + 2 = 36 high.
        height = std::max(icon.Height() + ScaleY(2), text) + 2;
    }
    if (measureOnly) {
        SelectObject(dc, old);
        return height;
    }

    icon.Blit(dc, rect.left + ScaleX(4), rect.top + ScaleY(2));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    if (selected) {
        SelectObject(dc, fonts.Bold9());
        // The title is widened back to the full width, so the ellipsis applies there and not at
        // the measured width.
        title.right = textRight;
        DrawTextW(dc, entry.title.c_str(), -1, &title, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, fonts.Regular9());
        DrawTextW(dc, entry.description.c_str(), -1, &description, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    } else {
        // The unselected title is centred in the row minus the two pixels kept below it.
        RECT centred { textLeft, rect.top, textRight, rect.top + height - 2 };
        DrawTextW(dc, entry.title.c_str(), -1, &centred, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    SelectObject(dc, old);
    // The separator is drawn on the row's last pixel line, inside the height just returned.
    settings.DrawSeparator(dc, rect.top + height - 1, rect.right - rect.left);
    return height;
}
