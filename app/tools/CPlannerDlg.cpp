/*
 * Implements the planner page. Its header, painted by PaintPlannerHeader, shows the title and
 * date. Below it a CTouchGrid has one column per place and kPlannerRows rows. OnInit loads m_data
 * from the planner file, and Rebuild derives from it the grid columns, the column labels and the
 * cell texts. Edit runs CPlannerEditDlg on m_data and then calls Rebuild again. The destructor
 * writes m_data back only if OnInit loaded it.
 */
#include "CPlannerDlg.h"

#include "CPlannerEditDlg.h"

#include "CAppSettings.h"
#include "FittedText.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "Scale.h"

#include "platform/Locale.h"

#include <algorithm>

namespace {

void TextLine(HDC dc, const std::wstring& text, RECT rect, UINT align)
{
    DrawTextW(dc, text.c_str(), -1, &rect, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}

int PlannerHeaderHeight()
{
    return ScaleY(25);
}

void PaintPlannerHeader(HDC dc, const RECT& body, UINT title, const SYSTEMTIME& date)
{
    const CAppSettings& settings = CAppSettings::Instance();
    const CAppFonts& fonts = CAppFonts::Instance();
    WCHAR day[64] = {};
    // Short month, day and year in the user's locale, kept to a 64-character buffer.
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &date, L"MMM dd yyyy'", day, 64);
    const std::wstring name = LoadText(title);
    const RECT header { body.left + ScaleX(4), body.top, body.right - ScaleX(4), body.top + PlannerHeaderHeight() - 2 };
    // Measuring selects the font into the DC as a side effect. Whatever font ends up selected is
    // undone at the end by restoring old.
    const auto width = [&](HFONT font, const std::wstring& text) {
        SelectObject(dc, font);
        SIZE size {};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        return int(size.cx);
    };
    HGDIOBJ old = SelectObject(dc, fonts.Bold9());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    // One line in the largest fonts in which both fit; on a narrower screen the title over
    // the date, each in half the header.
    bool drawn = false;
    const std::pair<HFONT, HFONT> pairs[] = { { fonts.Bold9(), fonts.Regular9() }, { fonts.Bold8(), fonts.Regular8() } };
    for (const auto& [bold, regular] : pairs) {
        // The title, a ScaleX(6) gap and the date must fit across the header. For example, a
        // 232-pixel header fits a 100-pixel title and a 110-pixel date (216 pixels), so the
        // 9-point pair is used.
        if (width(bold, name) + ScaleX(6) + width(regular, day) <= header.right - header.left) {
            SelectObject(dc, regular);
            TextLine(dc, day, header, DT_RIGHT);
            SelectObject(dc, bold);
            TextLine(dc, name, header, DT_LEFT);
            drawn = true;
            break;
        }
    }
    if (!drawn) {
        // The fallback splits the header at its middle. The title goes above, shortened with an
        // ellipsis, and the date goes below in the 7-point font.
        const int middle = (header.top + header.bottom) / 2;
        SelectObject(dc, fonts.Bold8());
        TextLine(dc, name, RECT { header.left, header.top, header.right, middle }, DT_LEFT | DT_END_ELLIPSIS);
        SelectObject(dc, fonts.Regular7());
        TextLine(dc, day, RECT { header.left, middle, header.right, header.bottom }, DT_RIGHT);
    }
    SelectObject(dc, old);
    settings.DrawSeparator(dc, body.top + PlannerHeaderHeight() - 2, body.right - body.left);
}

CPlannerDlg::CPlannerDlg() : CPage(IDR_PLANNER_EDIT)
{
    // Back acts as Done. The date starts as today until the file is loaded.
    SetBackCommand(ID_DONE);
    GetLocalTime(&m_data.date);
}

CPlannerDlg::~CPlannerDlg()
{
    // A page that never opened never read the file: it must not replace it.
    if (m_opened)
        SavePlanner(m_data);
}

void CPlannerDlg::OnInit()
{
    const RECT body = Body();
    // The grid fills the body below the header.
    m_grid.Create(Handle(), RECT { body.left, body.top + PlannerHeaderHeight(), body.right, body.bottom }, false);
    m_grid.SetDrawer(this);
    LoadPlanner(m_data);
    // Set only after loading, so the destructor never writes data that was never read from the
    // file.
    m_opened = true;
    Rebuild();
}

void CPlannerDlg::Rebuild()
{
    // Labels are taken from m_data.places by column index, so column c stands for place c.
    m_columns = BuildPlannerColumns(m_data.places, m_data.date);
    // The locale's names are kept from one build to the next while the clock form stays.
    const bool use24 = CAppSettings::Instance().Values().use24;
    // The text cache is rebuilt only when the 12/24-hour setting has changed since it was made.
    if (!m_textCache || m_textCache->Use24() != use24)
        m_textCache = std::make_unique<CPlannerTexts>(use24);
    m_texts.assign(m_columns.size(), {});
    m_labels.clear();
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        m_labels.push_back(PlannerLabel(*m_data.places[c]));
        for (const PlannerCell& cell : m_columns[c])
            m_texts[c].push_back(m_textCache->Text(cell.local));
    }
    m_grid.SetSize(int(m_columns.size()), kPlannerRows);
    m_grid.SetCellSize(ScaleX(80), ScaleY(20));
    // With no places the grid is hidden, so the hint drawn by PaintBody can be seen.
    ShowWindow(m_grid.Handle(), m_columns.empty() ? SW_HIDE : SW_SHOW);
    InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT CPlannerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_SIZE:
        if (m_grid.Handle()) {
            const int top = PlannerHeaderHeight();
            // On resize the grid keeps the full width and the height left below the header, never
            // less than 0.
            MoveWindow(m_grid.Handle(), 0, top, LOWORD(std::uintptr_t(lParam)),
                       std::max(int(HIWORD(std::uintptr_t(lParam))) - top, 0), TRUE);
        }
        return 0;
    }
    return CPage::WindowProc(message, wParam, lParam);
}

void CPlannerDlg::OnCommand(WORD command)
{
    switch (command) {
    case ID_EDIT: {
        CPlannerEditDlg editor(m_data);
        // Rebuild runs however the editor ended, so the grid always matches m_data afterwards.
        editor.Run(Handle());
        Rebuild();
        break;
    }
    case IDOK:
    case ID_DONE: End(ID_DONE); break;
    default: break;
    }
}

void CPlannerDlg::OnKeyDown(WPARAM key)
{
    // Each arrow press scrolls the grid by ScaleY(15) pixels; releasing an arrow ends the scroll
    // in OnKeyUp.
    const int step = ScaleY(15);
    switch (key) {
    case VK_LEFT: m_grid.ScrollBy(step, 0); break;
    case VK_RIGHT: m_grid.ScrollBy(-step, 0); break;
    case VK_UP: m_grid.ScrollBy(0, step); break;
    case VK_DOWN: m_grid.ScrollBy(0, -step); break;
    default: break;
    }
}

void CPlannerDlg::OnKeyUp(WPARAM key)
{
    if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)
        m_grid.EndScroll();
}

void CPlannerDlg::PaintBody(HDC dc, const RECT& body)
{
    PaintPlannerHeader(dc, body, IDS_PLANNER, m_data.date);
    if (!m_columns.empty())
        return; // the grid covers the hint
    const CAppSettings& settings = CAppSettings::Instance();
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Regular9());
    SetTextColor(dc, settings.Colour(eDimText));
    const RECT hint { body.left + ScaleX(8), body.top + PlannerHeaderHeight(), body.right - ScaleX(8), body.bottom };
    // The hint is drawn in the dim text colour, centred below the header.
    DrawFittedText(dc, LoadText(IDS_PLANNER_HINT), hint, DT_CENTER, true);
    SelectObject(dc, old);
}

void CPlannerDlg::DrawHeaderCell(HDC dc, const RECT& rect, int column)
{
    if (column < 0 || std::size_t(column) >= m_labels.size())
        return;
    const CAppSettings& settings = CAppSettings::Instance();
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Bold8());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    RECT text { rect.left + 2, rect.top, rect.right - 2, rect.bottom };
    DrawFittedText(dc, m_labels[std::size_t(column)], text, DT_CENTER, true);
    SelectObject(dc, old);
}

void CPlannerDlg::DrawCell(HDC dc, const RECT& rect, int column, int row)
{
    if (column < 0 || std::size_t(column) >= m_columns.size() || row < 0 || row >= kPlannerRows)
        return;
    const PlannerCell& cell = m_columns[std::size_t(column)][std::size_t(row)];
    // A pixel of background between the cells.
    HBRUSH brush = CreateSolidBrush(PlannerBandColour(cell.band));
    // The fill stops one pixel short of the right and bottom edges. Each cell is filled with the
    // colour of its band and written in black.
    const RECT fill { rect.left, rect.top, rect.right - 1, rect.bottom - 1 };
    FillRect(dc, &fill, brush);
    DeleteObject(brush);
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Regular8());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x000000);
    RECT text = rect;
    TextLine(dc, m_texts[std::size_t(column)][std::size_t(row)], text, DT_CENTER);
    SelectObject(dc, old);
}
