/*
 * Implements the month picker page, which has two parts: a band across the top with the month
 * title and two arrows, painted by PaintBody, and a CTouchGrid below it of 7 columns by 6 rows
 * that calls back DrawHeaderCell and DrawCell. m_date holds the month being shown. m_slots holds
 * the day number of each grid slot, with 0 for a slot outside the month. m_selected is the index
 * of a slot. Every month change goes through PreviousMonth or NextMonth, which move m_date into
 * the new month and then call Fill to rebuild the slots and choose the selected slot. Done writes
 * the selected slot's day back into m_date.
 */
#include "CDatePickerDlg.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "DeviceFlags.h"
#include "ImageIds.h"
#include "Scale.h"

#include "platform/Locale.h"

#include <algorithm>
#include <cwchar>

namespace {

// Column names for the grid header, indexed by column, so column 0 is Monday.
constexpr UINT kWeekdays[7] = { IDS_MONDAY, IDS_TUESDAY, IDS_WEDNESDAY, IDS_THURSDAY,
                                IDS_FRIDAY, IDS_SATURDAY, IDS_SUNDAY };

// Creates and deletes a brush on each call, so the caller's DC is left with nothing new selected
// into it.
void FillBox(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

}

// Starts on today's local date, so a picker run without SetDate opens on the current month.
CDatePickerDlg::CDatePickerDlg() : CPage(IDR_DONE_CANCEL)
{
    GetLocalTime(&m_date);
}

void CDatePickerDlg::SetDate(const SYSTEMTIME& date)
{
    m_date = date;
}

void CDatePickerDlg::OnInit()
{
    // The 1×1 rectangle is only a placeholder: Layout right after gives the grid its real place.
    // Layout skips the grid while it has no handle, so the grid must be created first.
    m_grid.Create(Handle(), RECT { 0, 0, 1, 1 });
    m_grid.SetDrawer(this);
    m_grid.SetSize(7, 6);
    RECT client {};
    GetClientRect(Handle(), &client);
    Layout(client.right, client.bottom);
    // The offset is 0 on a hi-res screen and 1 otherwise, choosing between two consecutive image
    // ids for each of the three header pieces.
    const int hiRes = IsHiRes() ? 0 : 1;
    m_headerImages[0].LoadResource(ImageLibrary(), UINT(ImageId::kHeaderFirst + hiRes));
    m_headerImages[1].LoadResource(ImageLibrary(), UINT(ImageId::kHeaderMiddle + hiRes));
    m_headerImages[2].LoadResource(ImageLibrary(), UINT(ImageId::kHeaderLast + hiRes));
    Fill(eKeepDay);
}

void CDatePickerDlg::Layout(int width, int height)
{
    // The band is an eighth of the shorter side and at least 1 pixel. The grid cells are squares
    // of the same size. For example, a 240×320 client gives a 30-pixel band and 7 × 30 = 210
    // pixels of columns.
    m_band = std::max(std::min(width, height) / 8, 1);
    if (!m_grid.Handle())
        return;
    MoveWindow(m_grid.Handle(), 0, m_band, width, std::max(height - m_band, 0), TRUE);
    m_grid.SetCellSize(m_band, m_band);
}

void CDatePickerDlg::Fill(eFill mode)
{
    // DaysInMonth gives 0 when the year and month do not name a month, for example wMonth 0 on a
    // date that was never set.
    const int n = DaysInMonth(m_date.wYear, m_date.wMonth);
    if (n == 0)
        GetLocalTime(&m_date); // no calendar month: start from today
    const int days = DaysInMonth(m_date.wYear, m_date.wMonth);
    // The wanted day is clamped to the month's length before m_date is moved. For example, day 31
    // in a 30-day month becomes 30, so in eKeepDay mode the selection lands on slot first + 29.
    const int day = std::clamp(int(m_date.wDay), 1, days);
    m_date.wDay = 1;
    // From here m_date no longer holds the selected day. Only its year and month are used later,
    // and OnCommand takes the day back from the selected slot.
    m_date = MoveDays(m_date, days - 1); // the month's last day
    m_slots = LayOutMonth(m_date.wYear, m_date.wMonth);
    switch (mode) {
    // first + day - 1 relies on the month's days taking consecutive slots from m_slots.first.
    case eKeepDay: m_selected = m_slots.first + day - 1; break;
    case eFirstDay: m_selected = m_slots.first; break;
    case eLastDay: m_selected = m_slots.last; break;
    }
    // Both windows are repainted: the page for the month title in the band, the grid for the days.
    InvalidateRect(Handle(), nullptr, FALSE);
    InvalidateRect(m_grid.Handle(), nullptr, FALSE);
}

void CDatePickerDlg::PreviousMonth()
{
    // Stepping back one day from the 1st always lands in the previous month, whatever its length.
    // For example, 1 March − 1 gives the last day of February. wDay is then set to 1 so Fill's
    // clamp has a valid day.
    m_date.wDay = 1;
    m_date = MoveDays(m_date, -1);
    m_date.wDay = 1;
    Fill(eLastDay);
}

void CDatePickerDlg::NextMonth()
{
    // The length is taken from the current month before the move. Adding it to the 1st gives the
    // 1st of the next month, for example 1 April + 30 = 1 May.
    const int n = DaysInMonth(m_date.wYear, m_date.wMonth);
    m_date.wDay = 1;
    m_date = MoveDays(m_date, n);
    Fill(eFirstDay);
}

void CDatePickerDlg::Unpress()
{
    m_leftPressed = m_rightPressed = false;
    // GetClientRect overwrites the whole rectangle, then the bottom is cut to the band, so only
    // the arrows and the title are repainted.
    RECT band { 0, 0, 0, m_band };
    GetClientRect(Handle(), &band);
    band.bottom = m_band;
    InvalidateRect(Handle(), &band, FALSE);
}

LRESULT CDatePickerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_SIZE:
        Layout(LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)));
        break;
    case WM_LBUTTONDOWN: {
        // Only the band is the page's own: the grid takes the taps below it.
        SetCapture(Handle());
        RECT client {};
        GetClientRect(Handle(), &client);
        if (GET_X_LPARAM(lParam) < client.right / 2) {
            PreviousMonth();
            m_leftPressed = true;
        } else {
            NextMonth();
            m_rightPressed = true;
        }
        return 0;
    }
    case WM_LBUTTONUP:
        // The capture is released only when this page holds it; Unpress runs either way.
        if (GetCapture() == Handle())
            ReleaseCapture();
        Unpress();
        return 0;
    case UM_SELECTIONCHANGED: {
        // wParam carries the column in its low word and the row in its high word. For example, row
        // 2, column 3 is slot 17. A tap on an empty slot leaves the selection where it was.
        const int column = LOWORD(std::uintptr_t(wParam));
        const int row = HIWORD(std::uintptr_t(wParam));
        const int index = row * 7 + column;
        if (column < 7 && index < kMonthSlots && m_slots.days[std::size_t(index)] != 0) {
            m_selected = index;
            InvalidateRect(m_grid.Handle(), nullptr, FALSE);
        }
        return 0;
    }
    }
    return CPage::WindowProc(message, wParam, lParam);
}

void CDatePickerDlg::OnKeyDown(WPARAM key)
{
    switch (key) {
    case VK_LEFT:
        // Left moves inside the month while the slot before holds a day. From the month's first
        // day it turns back a month, and Fill(eLastDay) selects that month's last day. The pressed
        // flag is set after Fill has queued the repaint, so the arrow shows pressed until OnKeyUp.
        if (m_selected > 0 && m_slots.days[std::size_t(m_selected - 1)] != 0) {
            --m_selected;
            InvalidateRect(m_grid.Handle(), nullptr, FALSE);
        } else {
            PreviousMonth();
            m_leftPressed = true;
        }
        break;
    case VK_RIGHT:
        // The mirror of Left: past the month's last day, NextMonth selects the first day of the
        // next month.
        if (m_selected < kMonthSlots - 1 && m_slots.days[std::size_t(m_selected + 1)] != 0) {
            ++m_selected;
            InvalidateRect(m_grid.Handle(), nullptr, FALSE);
        } else {
            NextMonth();
            m_rightPressed = true;
        }
        break;
    case VK_UP:
        // Up and Down turn the month without keeping the day. Up lands on the last day and Down on
        // the first.
        PreviousMonth();
        m_leftPressed = true;
        break;
    case VK_DOWN:
        NextMonth();
        m_rightPressed = true;
        break;
    default: break;
    }
}

void CDatePickerDlg::OnKeyUp(WPARAM)
{
    Unpress();
}

void CDatePickerDlg::OnBack()
{
    // Back accepts the selected day, just as Done does.
    OnCommand(ID_DONE);
}

void CDatePickerDlg::OnCommand(WORD command)
{
    switch (command) {
    case IDOK:
    case ID_DONE:
        // The day comes from the selected slot. The max with 1 keeps wDay valid if that slot were
        // empty. The weekday is worked out again because the day stored here differs from the one
        // Fill left in m_date.
        m_date.wDay = WORD(std::max(m_slots.days[std::size_t(m_selected)], 1));
        m_date.wDayOfWeek = WORD(WeekdayOf(m_date.wYear, m_date.wMonth, m_date.wDay));
        End(ID_DONE);
        break;
    case ID_CANCEL: End(ID_CANCEL); break;
    default: break;
    }
}

void CDatePickerDlg::PaintBody(HDC dc, const RECT& body)
{
    const CAppSettings& settings = CAppSettings::Instance();
    const CAppFonts& fonts = CAppFonts::Instance();
    const int width = body.right - body.left;
    WCHAR month[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &m_date, L"MMMM yyyy'", month, 64);
    HGDIOBJ old = SelectObject(dc, fonts.Regular8());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    // The title is centred in the band, with ScaleX(8) kept clear on each side.
    RECT band { body.left + ScaleX(8), body.top, body.right - ScaleX(8), body.top + m_band };
    DrawTextW(dc, month, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);

    // The arrows stand outside the month's text: the left one ends, the right one starts,
    // ScaleX(60) from the middle.
    const CBitmapBuffer& left = settings.Arrow(m_leftPressed ? CAppSettings::eArrowLeftPressed : CAppSettings::eArrowLeft);
    const CBitmapBuffer& right = settings.Arrow(m_rightPressed ? CAppSettings::eArrowRightPressed : CAppSettings::eArrowRight);
    // Each arrow is centred vertically in the band: (m_band − height) / 2 from its top.
    left.BlitTransparent(dc, body.left + width / 2 - ScaleX(60) - left.Width(), body.top + (m_band - left.Height()) / 2, 0xFF00FF);
    right.BlitTransparent(dc, body.left + width / 2 + ScaleX(60), body.top + (m_band - right.Height()) / 2, 0xFF00FF);
    // The separator sits 2 pixels above the band's bottom, just over the grid.
    settings.DrawSeparator(dc, body.top + m_band - 2, width);
}

void CDatePickerDlg::DrawHeaderCell(HDC dc, const RECT& rect, int column)
{
    if (column < 0 || column >= 7)
        return;
    const CAppSettings& settings = CAppSettings::Instance();
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Bold8());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    const std::wstring name = LoadText(kWeekdays[column]);
    RECT text = rect;
    // The text stops 2 pixels short of the cell's bottom to leave room for the underline drawn
    // below it.
    text.bottom -= 2;
    DrawTextW(dc, name.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    const RECT line { rect.left, rect.bottom - 2, rect.right, rect.bottom - 1 };
    // Under the device theme, a header image for the first, middle or last column is centred on
    // the underline. When that image is not loaded, or under another theme, a one-pixel line is
    // drawn instead, lighter on the white theme.
    if (settings.Theme() == eDeviceTheme) {
        const CImage& image = m_headerImages[column == 0 ? 0 : column == 6 ? 2 : 1];
        if (image.IsLoaded()) {
            image.Draw(dc, RECT { rect.left, rect.bottom - 2 - image.Height() / 2, rect.right,
                                  rect.bottom - 2 - image.Height() / 2 + image.Height() });
            return;
        }
    }
    FillBox(dc, line, settings.Theme() == eWhiteTheme ? 0xD2D2D2 : 0x282828);
}

void CDatePickerDlg::DrawCell(HDC dc, const RECT& rect, int column, int row)
{
    const int index = row * 7 + column;
    if (column < 0 || column >= 7 || index < 0 || index >= kMonthSlots)
        return;
    // An empty slot draws nothing, so the grid's background shows through.
    const int day = m_slots.days[std::size_t(index)];
    if (day == 0)
        return;
    const CAppSettings& settings = CAppSettings::Instance();
    const bool selected = index == m_selected;
    // The selected day gets a fill inset by one pixel and is written in the accent colour.
    if (selected)
        FillBox(dc, RECT { rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1 }, settings.Colour(eBackgroundEnd));
    WCHAR number[8] = {};
    std::swprintf(number, 8, L"%i", day);
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Regular9());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(selected ? eAccentText : eTextColour));
    RECT text = rect;
    DrawTextW(dc, number, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}
