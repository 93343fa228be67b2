/*
 * Draws the world clock list as the row drawer of a CTouchList child that fills the view. Rows,
 * counts and the selection are read from the settings' place list under a CPlaceListLock. Key
 * presses and the list's UM_SELECTIONCHANGED both end in SelectPlace, which writes the place list
 * and then tells the frame. Tick and ThemeChanged only invalidate the list, so every change shows
 * through DrawRow on the next paint.
 */
#include "CClockListView.h"

#include "CAppSettings.h"
#include "FittedText.h"
#include "ProgramGlobals.h"
#include "PlaceText.h"
#include "ProgramMessages.h"

#include "CAppFonts.h"
#include "DeviceFlags.h"
#include "ImageIds.h"
#include "PlaceTime.h"
#include "Scale.h"

#include "platform/Locale.h"

#include <string>

namespace {

constexpr const wchar_t* kClassName = L"HoravistaClockList";

}

HFONT CClockListView::DateFont(HDC dc, int digitHeight)
{
    // The 8-point font, unless it stands taller than the digits over it (a phone edition's
    // dense screen with the small digit strip): then one of 3/4 of the digits' height.
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Regular8());
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    if (metrics.tmHeight <= digitHeight)
        return CAppFonts::Instance().Regular8();
    // The small font is cached and rebuilt only when the digit height changes. Digits 20 high give
    // lfHeight -15, and the height never goes below 6.
    if (!m_smallDate || m_smallDateHeight != digitHeight) {
        LOGFONTW font {};
        font.lfHeight = -std::max(digitHeight * 3 / 4, 6);
        font.lfWeight = FW_NORMAL;
        m_smallDate.reset(CreateFontIndirectW(&font));
        m_smallDateHeight = digitHeight;
    }
    // If creating the small font failed, the 8-point font is used after all.
    return m_smallDate ? m_smallDate.get() : CAppFonts::Instance().Regular8();
}

bool CClockListView::Create(HWND frame, const RECT& rect)
{
    RegisterWindowClass(kClassName);
    return CWindow::Create(kClassName, L"", WS_VISIBLE, rect, frame);
}

LRESULT CClockListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The clock's hands are set before ThemeChanged, which then loads the face and the hand
    // colours and puts the face behind the clock. Hands are 3 wide on hi-res screens and 1 wide
    // otherwise.
    case WM_CREATE: {
        RECT client {};
        GetClientRect(Handle(), &client);
        m_list.Create(Handle(), client);
        m_list.SetDrawer(this);
        m_list.SetRowHeight(ScaleY(36));
        const bool hiRes = IsHiRes();
        m_clock.SetHandWidths(hiRes ? 3 : 1, hiRes ? 3 : 1, 0);
        m_clock.SetHourLength(50, 0);
        m_clock.SetMinuteLength(72, 0);
        m_clock.SetCentreDot(hiRes ? 4 : 2);
        ThemeChanged();
        return 0;
    }
    case WM_SIZE:
        // A size with a zero width or height leaves the list as it was.
        if (LOWORD(std::uintptr_t(lParam)) && HIWORD(std::uintptr_t(lParam)))
            MoveWindow(m_list.Handle(), 0, 0, LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)), TRUE);
        return 0;
    // The background is not erased, because the list covers the whole view.
    case WM_ERASEBKGND: return 1;
    case WM_SETTINGCHANGE: return 0;
    case WM_KEYDOWN: OnKeyDown(wParam); return 0;
    // The list reports the index in wParam, which goes on to the place list and the frame.
    case UM_SELECTIONCHANGED: SelectPlace(int(wParam)); return 0;
    }
    return CScreenView::WindowProc(message, wParam, lParam);
}

void CClockListView::Activate()
{
    // The rows and the selection are refreshed before the view is shown, so its first paint is
    // current.
    Tick();
    PlacesChanged();
    ShowWindow(Handle(), SW_SHOW);
}

void CClockListView::PlacesChanged()
{
    CPlaceList& places = CAppSettings::Instance().Places();
    CPlaceListLock lock(places);
    m_list.SetCount(places.Count());
    // An empty list has no selection to restore.
    if (places.Count() > 0)
        m_list.Select(places.GetSelected());
}

void CClockListView::ThemeChanged()
{
    const CAppSettings& settings = CAppSettings::Instance();
    const int theme = settings.Theme();
    m_face.LoadPngAlpha(UINT(WorldClockFace(theme, IsHiRes())), ImageLibrary());
    settings.ColourHands(m_clock);
    m_clock.SetBackground(&m_face);
    InvalidateRect(m_list.Handle(), nullptr, FALSE);
}

void CClockListView::Tick()
{
    InvalidateRect(m_list.Handle(), nullptr, FALSE);
}

int CClockListView::DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly)
{
    const int h = ScaleY(36);
    // Measuring returns the fixed height without taking the lock.
    if (measureOnly)
        return h;
    CAppSettings& settings = CAppSettings::Instance();
    CPlaceList& places = settings.Places();
    CPlaceListLock lock(places);
    const CPlace* place = places.GetPlace(index);
    // An index with no place, for example after the list shrank, leaves the row blank at full
    // height.
    if (!place)
        return h;
    SYSTEMTIME local {};
    GetPlaceTime(places, index, local);

    // This rounds up for odd heights: with h 37, middle lies 19 pixels under the top.
    const int middle = rect.top + h - h / 2;
    const int left = rect.left + ScaleY(4);
    const int right = rect.right - ScaleY(4);

    // The time in large digits, its right edge at the inner right and its bottom at the middle.
    const CDigitClock& digits = settings.Digits();
    digits.Draw(dc, local, right - digits.Width(), middle - digits.Height());

    // The date under it, right-aligned, in a font no taller than the digits.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    const CAppFonts& fonts = CAppFonts::Instance();
    HGDIOBJ oldFont = SelectObject(dc, DateFont(dc, digits.Height()));
    WCHAR date[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &local, L"MMM dd yyyy'", date, 64);
    RECT dateRect { left, rect.top + h / 2, right, rect.top + h };
    DrawTextW(dc, date, -1, &dateRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The name's font, bold in the selected row, is selected here and stays selected for
    // DrawFittedText. The date's width is measured with it.
    SelectObject(dc, selected ? fonts.Bold9() : fonts.Regular9());
    RECT measured { 0, 0, 0, 0 };
    DrawTextW(dc, date, -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const int dateWidth = measured.right - measured.left;

    // The name between the face and the date column: the lines that fit, centred vertically.
    const std::wstring name = PlaceName(*place);
    const RECT nameRect { rect.left + m_face.Width() + ScaleX(10), rect.top, right + ScaleX(5) - dateWidth, rect.top + h };
    DrawFittedText(dc, name, nameRect, DT_LEFT, true);
    SelectObject(dc, oldFont);

    m_clock.SetTime(local);
    // The clock face is centred vertically, 5 scaled pixels from the left. The separator takes the
    // row's last pixel line.
    m_clock.Draw(dc, rect.left + ScaleX(5), rect.top + (h - m_face.Height()) / 2);
    settings.DrawSeparator(dc, rect.top + h - 1, rect.right - rect.left);
    return h;
}

void CClockListView::OnKeyDown(WPARAM key)
{
    switch (key) {
    case VK_UP: m_list.Up(); break;
    case VK_DOWN: m_list.Down(); break;
    // Enter opens the weather without touching the selection, and every other key except Up and
    // Down is ignored.
    case VK_RETURN: OpenWeather(); return;
    default: return;
    }
    SelectPlace(m_list.Selected());
}

void CClockListView::SelectPlace(int index)
{
    CPlaceList& places = CAppSettings::Instance().Places();
    {
        CPlaceListLock lock(places);
        places.Select(index);
    }
    if (HWND frame = GetParent(Handle()))
        SendMessageW(frame, UM_SELECTIONCHANGED, WPARAM(index), 0);
}
