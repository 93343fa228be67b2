/*
 * Keeps a composed day/night picture 2h wide and h tall for the window height h, and paints it
 * tiled from scroll column m_x0 into a shared buffer. It then draws the selected place, the arrows
 * and the time over it, and copies the buffer to the screen in one blit. Refresh rebuilds the
 * picture when forced or when it is about five minutes old, driven by the refresh timer. Stylus
 * input on an arrow becomes a posted key for the parent screen. Elsewhere the stylus drags the
 * map, and a release with speed starts the glide timer, which slows the scroll by one column per
 * frame.
 */
#include "CMapWindow.h"

#include "CAppSettings.h"
#include "NightOverlay.h"
#include "PlaceText.h"
#include "ProgramGlobals.h"

#include "AreaScale.h"
#include "CAppFonts.h"
#include "CImage.h"
#include "ImageIds.h"
#include "Scale.h"

#include "platform/CPaintDC.h"
#include "platform/Module.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr const wchar_t* kClassName = L"HoravistaMap";
constexpr const wchar_t* kDayMapFile = L"Graphics/daymap_640x320.jpg";
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT_PTR kGlideTimer = 2;
constexpr UINT kFrameMilliseconds = 16;
// Labels are white over the map, whatever the theme, with a dark shadow that keeps them
// legible over the polar ice.
constexpr COLORREF kLabelColour = RGB(255, 255, 255);
constexpr COLORREF kShadowColour = RGB(0, 0, 0);
// A zone's labels are centred in a box this wide.
constexpr int kZoneLabelWidth = 200;

// [0, width)
int Wrap(int x, int width)
{
    // The % operator keeps the sign of x, so a negative remainder is moved up: Wrap(-30, 640)
    // gives -30 + 640 = 610.
    x %= width;
    return x < 0 ? x + width : x;
}

// Map columns: a city's by its longitude, a zone's label and centre by its whole offset
// hours (e.g. +12 → label at 343/360 of the width, centre at 12/25 + 1/2).
int CityColumn(double longitude, int mapWidth)
{
    // For mapWidth 640: longitude 0 gives 320 and -180 gives 0. Longitude 180 gives 640, which
    // callers pass through Wrap.
    return int((longitude + 180) * mapWidth / 360);
}
int ZoneLabelColumn(int hours, int mapWidth)
{
    // The product is taken before the division. For mapWidth 720, hours 12 gives 720 × 343 / 360 =
    // 686 and hours -12 gives 720 × 7 / 360 = 14.
    return mapWidth * (hours * 14 + 175) / 360;
}
int ZoneCentreColumn(int hours, int mapWidth)
{
    // For mapWidth 750, hours 12 gives 12 × 750 / 25 + 375 = 735.
    return hours * mapWidth / 25 + mapWidth / 2;
}

// Calls draw(x) for every window position x at which map column `column` shows, counting
// what reaches `half` either side of it (the map repeats every `mapWidth` columns).
template <class Draw>
void ForEachCopy(int column, int x0, int mapWidth, int windowWidth, int half, Draw draw)
{
    // A copy that would cross the map's right end is started one map width to the left. For
    // example, column 630 with x0 0, mapWidth 640, window 480 and half 20: x is 630, and 630 + 20
    // > 640, so x becomes -10. That copy is drawn; the next one, at 630, starts past the window
    // and ends the loop.
    int x = Wrap(column - x0, mapWidth);
    if (x + half > mapWidth)
        x -= mapWidth;
    for (; x - half < windowWidth; x += mapWidth)
        draw(x);
}

void DrawLabel(HDC dc, const std::wstring& text, RECT rect, UINT format)
{
    RECT shadow = rect;
    // The shadow sits one scaled pixel down and right and is drawn first, so the white text lies
    // over it.
    OffsetRect(&shadow, ScaleY(1), ScaleY(1));
    SetTextColor(dc, kShadowColour);
    DrawTextW(dc, text.c_str(), -1, &shadow, format);
    SetTextColor(dc, kLabelColour);
    DrawTextW(dc, text.c_str(), -1, &rect, format);
}

bool Inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}

bool CMapWindow::Create(HWND screen, const RECT& rect)
{
    RegisterWindowClass(kClassName);
    if (!CWindow::Create(kClassName, L"", WS_VISIBLE, rect, screen))
        return false;
    // The marker is loaded once per window, and the time shows the local time until SetTime
    // replaces it.
    m_marker.LoadPngAlpha(UINT(ImageForScreen(ImageId::kMapMarker)), ImageLibrary());
    GetLocalTime(&m_time);
    return true;
}

int CMapWindow::MapWidth() const
{
    RECT client {};
    GetClientRect(Handle(), &client);
    // Only the client height counts: a window 480×240 has a map 480 columns wide, whatever its own
    // width.
    return 2 * client.bottom;
}

LRESULT CMapWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: OnPaint(); return 0;
    case WM_TIMER:
        if (wParam == kRefreshTimer)
            Refresh(false);
        else if (wParam == kGlideTimer)
            GlideStep();
        return 0;
    case WM_LBUTTONDOWN: OnStylusDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_MOUSEMOVE: OnStylusMove(GET_X_LPARAM(lParam)); return 0;
    case WM_LBUTTONUP: OnStylusUp(); return 0;
    case WM_DESTROY:
        // Both timers are killed, since the glide timer may still be running after a flick.
        KillTimer(Handle(), kRefreshTimer);
        KillTimer(Handle(), kGlideTimer);
        return 0;
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

bool CMapWindow::LoadDayMap(int width, int height)
{
    CImage picture;
    if (!picture.LoadFile(Device::ProgramPath(kDayMapFile).c_str())) {
        // After a failed load the day map is empty, so its size mismatch makes each later Refresh
        // try the file again.
        m_dayMap.Destroy();
        return false;
    }
    return ScalePictureByArea(*picture.Picture(), m_dayMap, width, height);
}

void CMapWindow::Refresh(bool force)
{
    const DWORD now = GetTickCount();
    // The unsigned subtraction stays right across a tick-count wrap. The 100 ms slack lets a timer
    // message that arrives slightly early still recompute. A map that was never computed is always
    // computed.
    if (!force && m_computed && now - m_lastRefresh < kRefreshMilliseconds - 100)
        return;
    const int height = MapWidth() / 2, width = 2 * height;
    if (height <= 0)
        return;
    // The picture is the same all run: it is decoded again only for a new size (or while
    // it is missing).
    if (m_dayMap.Width() != width || m_dayMap.Height() != height)
        LoadDayMap(width, height);
    if (m_overlay.Width() != width || m_overlay.Height() != height)
        m_overlay.CreateDib32(width, height);
    SYSTEMTIME utc {};
    GetSystemTime(&utc);
    DrawNightOverlay(m_overlay, SunPlaceAt(utc), ScaleY(8));
    ComposeMap(m_dayMap, m_overlay, m_composed);
    // The map width may have changed, so m_x0 is brought back into [0, width).
    m_x0 = Wrap(m_x0, width);
    m_lastRefresh = now;
    m_computed = true;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CMapWindow::StartRefreshTimer()
{
    SetTimer(Handle(), kRefreshTimer, kRefreshMilliseconds, nullptr);
}

void CMapWindow::StopRefreshTimer()
{
    KillTimer(Handle(), kRefreshTimer);
}

void CMapWindow::CentreOnSelected()
{
    const int mapWidth = MapWidth();
    if (mapWidth <= 0)
        return;
    RECT client {};
    GetClientRect(Handle(), &client);
    CPlaceList& places = CAppSettings::Instance().Places();
    CPlaceListLock lock(places);
    const CPlace* place = places.GetPlace(places.GetSelected());
    if (!place)
        return;
    const int column = place->IsZone()
        ? ZoneCentreColumn(static_cast<const CZonePlace*>(place)->utcOffset / 60, mapWidth)
        : CityColumn(static_cast<const CCityPlace*>(place)->longitude, mapWidth);
    // For example, mapWidth 640, a client 480 wide and column 100 give Wrap(100 - 240) = 500,
    // which puts column 100 at x = 240.
    m_x0 = Wrap(column - client.right / 2, mapWidth);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CMapWindow::SetTime(const SYSTEMTIME& time)
{
    m_time = time;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CMapWindow::SetPressed(eArrowButton arrow)
{
    if (arrow == m_pressed)
        return;
    m_pressed = arrow;
    InvalidateRect(Handle(), nullptr, FALSE);
}

RECT CMapWindow::ArrowArea(eArrowButton arrow) const
{
    // Both areas take their size from the down arrow's image. An image 20×20 with ScaleY as
    // identity gives areas 44×36; the lower area ends at the bottom and the upper one ends 36
    // above it.
    const CBitmapBuffer& image = CAppSettings::Instance().Arrow(CAppSettings::eArrowDown2);
    RECT client {};
    GetClientRect(Handle(), &client);
    const int width = image.Width() + 2 * ScaleY(12);
    const int height = image.Height() + 2 * ScaleY(8);
    const int bottom = arrow == eLowerArrow ? client.bottom : client.bottom - height;
    return RECT { 0, bottom - height, width, bottom };
}

void CMapWindow::OnPaint()
{
    CPaintDC paint(Handle());
    const int width = paint.Width(), height = paint.Height();
    CAppSettings& settings = CAppSettings::Instance();
    HDC dc = settings.ComposeBuffer(width, height);

    // The map from column x0 to its right end, then whole copies from column 0.
    const int mapWidth = m_composed.Width();
    // The picture is used only if it matches the paint height. Before the first Refresh, or after
    // a resize it has not yet followed, the map is filled with black.
    if (!m_composed.IsEmpty() && m_composed.Height() == height) {
        // For example, mapWidth 640, a width of 480 and m_x0 500: the first part copies columns
        // 500–639 (140 wide) and the second copies columns 0–339. The % keeps m_x0 inside the
        // picture's own width.
        for (int x = 0, column = m_x0 % mapWidth; x < width; column = 0) {
            const int part = std::min(mapWidth - column, width - x);
            BitBlt(dc, x, 0, part, height, m_composed.Dc(), column, 0, SRCCOPY);
            x += part;
        }
    } else {
        const RECT all { 0, 0, width, height };
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(dc, &all, black);
        DeleteObject(black);
    }

    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, CAppFonts::Instance().Regular8());
    // The regular font is selected before DrawPlace because DrawPlace measures its name with the
    // selected font.
    DrawPlace(dc, width, height);
    SelectObject(dc, oldFont);
    DrawArrows(dc);
    const CDigitClock& digits = settings.AccentDigits();
    digits.Draw(dc, m_time, width - ScaleY(8) - digits.Width(), height - ScaleY(8) - digits.Height());

    BitBlt(paint.dc, 0, 0, width, height, dc, 0, 0, SRCCOPY);
}

void CMapWindow::DrawPlace(HDC dc, int width, int height)
{
    // The paint height is the client height, so this equals MapWidth.
    const int mapWidth = 2 * height;
    if (mapWidth <= 0)
        return;
    CPlaceList& places = CAppSettings::Instance().Places();
    CPlaceListLock lock(places);
    const CPlace* place = places.GetPlace(places.GetSelected());
    if (!place)
        return;
    if (place->IsZone()) {
        const auto& zone = static_cast<const CZonePlace&>(*place);
        // The division truncates toward zero: +330 minutes gives 5 and shows "+5", while -210
        // gives -3. Zero shows "0".
        const int hours = zone.utcOffset / 60;
        const std::wstring offset = (hours > 0 ? L"+" : L"") + std::to_wstring(hours);
        const std::wstring abbreviation = WidenPlaceText(zone.abbreviation);
        const int labelHeight = ScaleY(12);
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        ForEachCopy(ZoneLabelColumn(hours, mapWidth), m_x0, mapWidth, width, kZoneLabelWidth / 2, [&](int x) {
            DrawLabel(dc, offset, RECT { x - kZoneLabelWidth / 2, height - labelHeight, x + kZoneLabelWidth / 2, height },
                      format);
            DrawLabel(dc, abbreviation, RECT { x - kZoneLabelWidth / 2, 0, x + kZoneLabelWidth / 2, labelHeight }, format);
        });
        return;
    }
    const auto& city = static_cast<const CCityPlace&>(*place);
    // Latitude 90 maps to y 0, latitude 0 to height / 2, and latitude -90 to height.
    const int y = int((90 - double(city.latitude)) * height / 180);
    const std::wstring name = WidenPlaceText(city.cityName);
    RECT measured { 0, 0, 0, 0 };
    DrawTextW(dc, name.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const int nameWidth = measured.right - measured.left, nameHeight = measured.bottom - measured.top;
    const int markerTop = y - m_marker.Height() / 2;
    // Above the marker, or under it where that would leave the top.
    const int nameTop = markerTop - nameHeight >= 0 ? markerTop - nameHeight : markerTop + m_marker.Height();
    // Half the wider of the name and the marker, plus 1, lets ForEachCopy draw a copy that is only
    // partly in view.
    const int half = std::max(nameWidth, m_marker.Width()) / 2 + 1;
    ForEachCopy(CityColumn(city.longitude, mapWidth), m_x0, mapWidth, width, half, [&](int x) {
        m_marker.Blit(dc, x - m_marker.Width() / 2, markerTop);
        // The right edge is written as left + nameWidth so that odd widths stay whole: for
        // nameWidth 41 the rectangle runs from x-20 to x+21.
        DrawLabel(dc, name, RECT { x - nameWidth / 2, nameTop, x - nameWidth / 2 + nameWidth, nameTop + nameHeight },
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    });
}

void CMapWindow::DrawArrows(HDC dc)
{
    const CAppSettings& settings = CAppSettings::Instance();
    const struct {
        eArrowButton button;
        CAppSettings::eArrow normal, pressed;
    } arrows[] = {
        { eUpperArrow, CAppSettings::eArrowUp2, CAppSettings::eArrowUp2Pressed },
        { eLowerArrow, CAppSettings::eArrowDown2, CAppSettings::eArrowDown2Pressed },
    };
    for (const auto& arrow : arrows) {
        const RECT area = ArrowArea(arrow.button);
        // These offsets match the padding that ArrowArea adds, so each image sits in the middle of
        // its tap area.
        settings.Arrow(m_pressed == arrow.button ? arrow.pressed : arrow.normal)
            .BlitTransparent(dc, area.left + ScaleY(12), area.top + ScaleY(8), kTransparentKey);
    }
}

void CMapWindow::ScrollBy(int columns)
{
    const int mapWidth = MapWidth();
    if (mapWidth <= 0 || columns == 0)
        return;
    // A positive count shows later columns. OnStylusMove passes the negated movement so that the
    // map follows the stylus.
    m_x0 = Wrap(m_x0 + columns, mapWidth);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CMapWindow::OnStylusDown(int x, int y)
{
    // Capture keeps the moves and the release coming even outside the window; the move and up
    // handlers ignore events without capture.
    SetCapture(Handle());
    m_lastX = x;
    m_lastMove = 0;
    HWND screen = GetParent(Handle());
    if (Inside(ArrowArea(eUpperArrow), x, y)) {
        // A tap on an arrow leaves m_dragging false, so later moves do not scroll and the release
        // posts the key-up.
        PostMessageW(screen, WM_KEYDOWN, VK_UP, 0);
    } else if (Inside(ArrowArea(eLowerArrow), x, y)) {
        PostMessageW(screen, WM_KEYDOWN, VK_DOWN, 0);
    } else {
        m_dragging = true;
        m_glide = 0;
        // A new touch stops any glide that is still running.
        KillTimer(Handle(), kGlideTimer);
    }
}

void CMapWindow::OnStylusMove(int x)
{
    if (GetCapture() != Handle())
        return;
    const int move = x - m_lastX;
    m_lastX = x;
    if (!m_dragging)
        return;
    m_lastMove = move;
    ScrollBy(-move);
}

void CMapWindow::OnStylusUp()
{
    if (GetCapture() != Handle())
        return;
    ReleaseCapture();
    if (!m_dragging) {
        // Releases the arrow the tap pressed.
        PostMessageW(GetParent(Handle()), WM_KEYUP, VK_DOWN, 0);
        return;
    }
    m_dragging = false;
    // A flick glides on at its last movement, at least ScaleX(5) a frame.
    if (std::abs(m_lastMove) <= ScaleX(1)) {
        m_glide = 0;
        return;
    }
    // For example, with ScaleX(5) = 5: a last move of 3 gives a glide of 5, and a last move of -12
    // keeps -12.
    m_glide = m_lastMove > 0 ? std::max(m_lastMove, ScaleX(5)) : std::min(m_lastMove, -ScaleX(5));
    SetTimer(Handle(), kGlideTimer, kFrameMilliseconds, nullptr);
}

void CMapWindow::GlideStep()
{
    if (m_dragging || m_glide == 0) {
        KillTimer(Handle(), kGlideTimer);
        return;
    }
    ScrollBy(-m_glide);
    // A glide of 5 scrolls by 5, 4, 3, 2 and 1 columns, then the next tick finds 0 and kills the
    // timer.
    m_glide += m_glide > 0 ? -1 : 1;
}
