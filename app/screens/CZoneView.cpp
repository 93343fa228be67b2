/*
 * The time-zone screen's window, which shows the selected place's clock, digits, date, arrows and
 * facts. WM_CREATE builds a child touch list whose rows this view draws through DrawRow. Each
 * paint composes into the shared back buffer from CAppSettings and then copies it to the screen in
 * one blit. PlacesChanged reads the selected place under the place-list lock, then rebuilds the
 * fact rows, the name and the local time, and sizes the list. Activate starts a one-second timer
 * that moves only the analog hands. Keys and stylus taps on the arrows step the selection and
 * report the new index to the parent frame.
 */
#include "CZoneView.h"

#include "CAppSettings.h"
#include "PlaceText.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"

#include "CAppFonts.h"
#include "ImageIds.h"
#include "PlaceTime.h"
#include "Scale.h"

#include "platform/CPaintDC.h"
#include "platform/Locale.h"
#include "platform/System.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kClassName = L"HoravistaZoneView";
// The id is shared by SetTimer in Activate, the WM_TIMER check and both KillTimer calls, so all of
// them address this same timer.
constexpr UINT_PTR kSecondTimer = 1000;

// The test is half-open: the right and bottom edges are outside. For example, {0,0,10,10} holds
// (9,9) but not (10,5), so two arrow areas that touch never both claim a point.
bool Inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}

bool CZoneView::Landscape()
{
    // This compares the whole screen's metrics, so a resized client area never changes the layout
    // chosen.
    return GetSystemMetrics(SM_CYSCREEN) < GetSystemMetrics(SM_CXSCREEN);
}

bool CZoneView::Create(HWND frame, const RECT& rect)
{
    RegisterWindowClass(kClassName);
    return CWindow::Create(kClassName, L"", WS_VISIBLE, rect, frame);
}

RECT CZoneView::FaceRect() const
{
    const int x = ScaleX(5), y = ScaleY(5);
    // The size comes from the face image that ThemeChanged loads, so Layout and painting use this
    // rectangle only after that load.
    return RECT { x, y, x + m_face.Width(), y + m_face.Height() };
}

LRESULT CZoneView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The list starts at 1×1. ThemeChanged, which runs next, calls Layout, which moves it to
        // its real place, so the list must exist before that call.
        m_list.Create(Handle(), RECT { 0, 0, 1, 1 });
        m_list.SetDrawer(this);
        m_list.SetRowHeight(ScaleY(22));
        // The centre dot is 4 pixels on high-resolution screens and 2 otherwise.
        m_clock.SetCentreDot(IsHiRes() ? 4 : 2);
        ThemeChanged();
        return 0;
    case WM_SIZE: Layout(); return 0;
    // Returning 1 tells the system the background is already erased. OnPaint fills every pixel
    // from the compose buffer, so skipping the erase avoids a flash.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return OnPaint();
    case WM_TIMER:
        if (wParam == kSecondTimer) {
            // Only the analog clock advances here, and only the face rectangle is repainted.
            // m_local, the digits and the rows change only when PlacesChanged runs.
            m_clock.AddSecond();
            const RECT face = FaceRect();
            InvalidateRect(Handle(), &face, FALSE);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            // Index 0 is the up arrow and 1 the down arrow, the same indexes m_arrowArea uses. The
            // pressed image stays until WM_KEYUP clears it.
            m_pressed = wParam == VK_UP ? 0 : 1;
            Step(wParam == VK_UP ? -1 : +1);
        }
        if (wParam == VK_RETURN)
            OpenWeather();
        return 0;
    case WM_KEYUP:
        // Any key release clears the pressed arrow and repaints the whole view.
        m_pressed = -1;
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: OnStylus(message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_DESTROY: KillTimer(Handle(), kSecondTimer); return 0;
    }
    return CScreenView::WindowProc(message, wParam, lParam);
}

void CZoneView::Activate()
{
    m_active = true;
    // Tick refreshes the data before the timer starts, so the first tick advances a clock that is
    // already current.
    Tick();
    SetTimer(Handle(), kSecondTimer, 1000, nullptr);
    ShowWindow(Handle(), SW_SHOW);
    PlacesChanged();
}

void CZoneView::Deactivate()
{
    m_active = false;
    KillTimer(Handle(), kSecondTimer);
    ShowWindow(Handle(), SW_HIDE);
}

void CZoneView::PlacesChanged()
{
    // The lock is held only while reading the list. The clock and the touch list are updated after
    // it is released.
    CPlaceList& places = CAppSettings::Instance().Places();
    {
        CPlaceListLock lock(places);
        const int selected = places.GetSelected();
        const CPlace* place = places.GetPlace(selected);
        // With no selected place the rows and name are empty. If GetPlaceTime fails, the device's
        // own local time is shown instead.
        m_rows = place ? ZoneScreenFacts(*place, DeviceUtcNow()) : std::vector<FactRow> {};
        m_name = place ? PlaceName(*place) : std::wstring();
        if (!GetPlaceTime(places, selected, m_local))
            GetLocalTime(&m_local);
    }
    m_clock.SetTime(m_local);
    int rows = int(m_rows.size());
    if (!IsPocketPC()) {
        // The phone edition shows only the rows that fit whole; it cannot scroll them by touch.
        RECT list {};
        GetClientRect(m_list.Handle(), &list);
        // ScaleY(22) matches DrawRow's row height. For example, a list 100 pixels high at scale 1
        // keeps 4 rows.
        rows = std::min(rows, int(list.bottom / ScaleY(22)));
    }
    m_list.SetCount(rows);
    InvalidateRect(Handle(), nullptr, FALSE);
    InvalidateRect(m_list.Handle(), nullptr, FALSE);
}

void CZoneView::ThemeChanged()
{
    const CAppSettings& settings = CAppSettings::Instance();
    const int theme = settings.Theme();
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // The face image depends on the edition, the screen's shorter and longer sides and the theme.
    // Because it passes the shorter side first, turning the screen keeps the same image.
    m_face.LoadPngAlpha(UINT(ZoneFace(IsPocketPC(), std::min(width, height), std::max(width, height), theme)),
                        ImageLibrary());
    settings.ColourHands(m_clock);
    m_clock.SetBackground(&m_face);
    // Layout runs after the face loads, since FaceRect and so every position below depend on the
    // face's size.
    Layout();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CZoneView::Tick()
{
    PlacesChanged();
}

void CZoneView::Layout()
{
    RECT client {};
    GetClientRect(Handle(), &client);
    // The view returns early while it has no width yet, for example before its first real WM_SIZE.
    if (client.right <= 0)
        return;
    const CAppSettings& settings = CAppSettings::Instance();
    const CBitmapBuffer& up = settings.Arrow(CAppSettings::eArrowUp);
    // Each arrow's tap area is its bitmap plus 12 scaled pixels on each side horizontally and 8
    // vertically, the same insets OnPaint uses when drawing. For example, a 20×20 arrow at scale 1
    // gives a 44×36 area.
    const int areaWidth = up.Width() + 2 * ScaleX(12);
    const int areaHeight = up.Height() + 2 * ScaleY(8);
    const RECT face = FaceRect();
    RECT list {};
    int arrowsRight = 0, arrowsBottom = 0;
    if (Landscape()) {
        // Landscape: the facts right of the face, the arrows down the left edge.
        list = RECT { face.right + ScaleX(5), 0, client.right, client.bottom };
        // In landscape the arrows' right edge is areaWidth, which puts them flush with the left
        // edge, with the down arrow at the bottom.
        arrowsRight = areaWidth;
        arrowsBottom = client.bottom;
    } else {
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        // A 320×320 screen gets a 10-pixel gap under the face instead of 5. Every square screen
        // adds another 20 for the name line that OnPaint draws under the separator.
        const bool smallSquare = width == 320 && height == 320;
        int top = face.bottom + ScaleY(smallSquare ? 10 : 5);
        if (width == height) // a square screen shows the name under the separator
            top += ScaleY(20);
        list = RECT { 0, top, client.right, client.bottom };
        arrowsRight = client.right - ScaleX(12);
        arrowsBottom = face.bottom;
    }
    m_arrowArea[1] = RECT { arrowsRight - areaWidth, arrowsBottom - areaHeight, arrowsRight, arrowsBottom };
    // The up arrow, index 0, sits directly above the down arrow, index 1.
    m_arrowArea[0] = RECT { arrowsRight - areaWidth, arrowsBottom - 2 * areaHeight, arrowsRight, arrowsBottom - areaHeight };
    // The height is clamped at 0 for the case where the list's top falls below the client's
    // bottom.
    MoveWindow(m_list.Handle(), list.left, list.top, list.right - list.left, std::max<int>(list.bottom - list.top, 0), TRUE);
}

LRESULT CZoneView::OnPaint()
{
    CPaintDC paint(Handle());
    CAppSettings& settings = CAppSettings::Instance();
    // The shared buffer only grows, so it may be larger than this paint area. The final BitBlt
    // copies just the paint size.
    HDC dc = settings.ComposeBuffer(paint.Width(), paint.Height());
    settings.FillBackground(dc, paint.client);
    const RECT face = FaceRect();
    m_clock.Draw(dc, face.left, face.top);

    // The large time and its date.
    const CDigitClock& digits = settings.Digits();
    WCHAR date[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &m_local, L"MMM dd yyyy'", date, 64);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    const CAppFonts& fonts = CAppFonts::Instance();
    HGDIOBJ old = SelectObject(dc, fonts.Regular8());
    RECT measured { 0, 0, 0, 0 };
    DrawTextW(dc, date, -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // This check applies only in portrait, when the date is wider than the room between the face
    // and the right margin.
    if (!Landscape() && measured.right > paint.client.right - ScaleY(8) - face.right) {
        // A narrow phone screen: the smaller font keeps the date whole beside the face.
        SelectObject(dc, fonts.Regular7());
        measured = RECT { 0, 0, 0, 0 };
        DrawTextW(dc, date, -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    }
    const int dateHeight = measured.bottom - measured.top;
    if (Landscape()) {
        const int block = digits.Height() + ScaleY(2) + dateHeight;
        // The digits and the date form one block, centred vertically in the space under the face.
        // The offset is clamped to 0 when the block does not fit.
        const int top = face.bottom + std::max<int>((paint.client.bottom - face.bottom - block) / 2, 0);
        // This centres the digits over the right-aligned date. For example, with face.right at 200
        // and a date 80 wide, the centre is 160.
        const int centre = face.right - (measured.right - measured.left) / 2;
        digits.Draw(dc, m_local, centre - digits.Width() / 2, top);
        RECT dateRect { face.left, top + digits.Height() + ScaleY(2), face.right, top + block };
        DrawTextW(dc, date, -1, &dateRect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        const int right = paint.client.right - ScaleY(8);
        digits.Draw(dc, m_local, right - digits.Width(), ScaleY(8));
        RECT dateRect { 0, ScaleY(8) + digits.Height() + ScaleY(2), right, ScaleY(8) + digits.Height() + ScaleY(2) + dateHeight };
        DrawTextW(dc, date, -1, &dateRect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        const int separator = face.bottom + ScaleY(10);
        settings.DrawSeparator(dc, separator, paint.Width());
        // Only square screens draw the name, matching the extra 20 pixels Layout leaves above the
        // list.
        if (GetSystemMetrics(SM_CXSCREEN) == GetSystemMetrics(SM_CYSCREEN)) {
            SelectObject(dc, fonts.Regular9());
            RECT name { ScaleX(8), separator + ScaleY(2), paint.client.right - ScaleX(8), separator + ScaleY(20) };
            DrawTextW(dc, m_name.c_str(), -1, &name, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    // The previous font is selected back, because the shared compose buffer's DC is used by other
    // screens.
    SelectObject(dc, old);

    // The arrows, pressed while held.
    const CAppSettings::eArrow arrows[2][2] = { { CAppSettings::eArrowUp, CAppSettings::eArrowUpPressed },
                                                { CAppSettings::eArrowDown, CAppSettings::eArrowDownPressed } };
    for (int i = 0; i < 2; ++i) {
        // m_pressed of -1 matches neither index, so both arrows are drawn unpressed.
        const CBitmapBuffer& arrow = settings.Arrow(arrows[i][m_pressed == i ? 1 : 0]);
        arrow.BlitTransparent(dc, m_arrowArea[i].left + ScaleX(12), m_arrowArea[i].top + ScaleY(8), kTransparentKey);
    }
    BitBlt(paint.dc, 0, 0, paint.Width(), paint.Height(), dc, 0, 0, SRCCOPY);
    return 0;
}

int CZoneView::DrawRow(HDC dc, const RECT& rect, int index, bool, bool measureOnly)
{
    const int h = ScaleY(22);
    // Every row is the same scaled height. Measuring and out-of-range indexes return that height
    // without drawing; the selected flag is ignored.
    if (measureOnly || index < 0 || index >= int(m_rows.size()))
        return h;
    DrawFactRow(dc, rect, m_rows[std::size_t(index)], h);
    return h;
}

void CZoneView::Step(int direction)
{
    CPlaceList& places = CAppSettings::Instance().Places();
    int selected = 0;
    {
        CPlaceListLock lock(places);
        // The selection moves inside the lock. PlacesChanged takes the same lock itself, so it
        // runs only after this block has released it.
        if (direction < 0)
            places.SelectPrevious(CPlaceList::eAny);
        else
            places.SelectNext(CPlaceList::eAny);
        selected = places.GetSelected();
    }
    PlacesChanged();
    if (HWND frame = GetParent(Handle()))
        SendMessageW(frame, UM_SELECTIONCHANGED, WPARAM(selected), 0);
}

void CZoneView::OnStylus(UINT message, int x, int y)
{
    if (message == WM_LBUTTONDOWN) {
        for (int i = 0; i < 2; ++i) {
            if (Inside(m_arrowArea[i], x, y)) {
                m_pressed = i;
                // The mouse is captured so the button-up arrives here even if the stylus leaves
                // the window. Only a tap on an arrow captures it.
                SetCapture(Handle());
                InvalidateRect(Handle(), nullptr, FALSE);
            }
        }
        return;
    }
    const int pressed = m_pressed;
    m_pressed = -1;
    if (GetCapture() == Handle())
        ReleaseCapture();
    // A step happens only when the stylus is released inside the same arrow it pressed. Releasing
    // anywhere else cancels the press.
    if (pressed >= 0 && Inside(m_arrowArea[pressed], x, y))
        Step(pressed == 0 ? -1 : +1);
    InvalidateRect(Handle(), nullptr, FALSE);
}
