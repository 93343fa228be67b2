/*
 * Hosts one map window and keeps it in step with the place list. WM_CREATE builds the map to fill
 * the client area, then Layout centres it vertically. A resize recomputes the night only while the
 * screen is visible; otherwise it sets m_stale so that Activate forces the computation. Tick gives
 * the map the selected place's time, and Up or Down moves the selection, presses the matching
 * arrow, recentres and tells the frame.
 */
#include "CMapView.h"

#include "CAppSettings.h"
#include "ProgramMessages.h"
#include "ResourceIds.h"

#include "PlaceTime.h"

#include "platform/CPaintDC.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kClassName = L"HoravistaMapScreen";

}

bool CMapView::Create(HWND frame, const RECT& rect)
{
    RegisterWindowClass(kClassName);
    return CWindow::Create(kClassName, L"", WS_VISIBLE, rect, frame);
}

LRESULT CMapView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        RECT client {};
        GetClientRect(Handle(), &client);
        m_map.Create(Handle(), client);
        // The map is created first because Layout returns at once while the map has no handle.
        Layout(client.right, client.bottom);
        return 0;
    }
    case WM_SIZE:
        Layout(LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)));
        // A hidden screen waits until it shows: the start builds every screen, one is seen.
        if (IsWindowVisible(Handle())) {
            m_map.Refresh(true);
            m_stale = false;
        } else {
            m_stale = true;
        }
        // Centring runs even while hidden, because the map width is twice the new height and the
        // selected place's column moves with it.
        m_map.CentreOnSelected();
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        CPaintDC paint(Handle());
        CAppSettings::Instance().FillBackground(paint.dc, paint.client);
        return 0;
    }
    case WM_KEYDOWN: OnKeyDown(wParam); return 0;
    case WM_KEYUP:
        if (wParam == VK_UP || wParam == VK_DOWN)
            m_map.SetPressed(CMapWindow::eNoArrow);
        return 0;
    }
    return CScreenView::WindowProc(message, wParam, lParam);
}

void CMapView::Layout(int width, int height)
{
    if (!m_map.Handle())
        return;
    // For example, a height of 600 gives a map 420 tall at y = (600 - 420) / 2 = 90; below 420 the
    // map fills the height.
    const int mapHeight = std::min(height, kMaxMapHeight);
    MoveWindow(m_map.Handle(), 0, (height - mapHeight) / 2, width, mapHeight, TRUE);
}

void CMapView::Activate()
{
    // Unless forced by m_stale, the map recomputes only if its last computation is about five
    // minutes old.
    m_map.Refresh(m_stale);
    m_stale = false;
    PlacesChanged();
    ShowWindow(Handle(), SW_SHOW);
    m_map.StartRefreshTimer();
}

void CMapView::Deactivate()
{
    ShowWindow(Handle(), SW_HIDE);
    m_map.StopRefreshTimer();
}

void CMapView::PlacesChanged()
{
    Tick();
    m_map.CentreOnSelected();
}

void CMapView::ThemeChanged()
{
    // The arrows are the theme's.
    InvalidateRect(m_map.Handle(), nullptr, FALSE);
}

void CMapView::Tick()
{
    CPlaceList& places = CAppSettings::Instance().Places();
    SYSTEMTIME time {};
    {
        CPlaceListLock lock(places);
        // If the selected place has no time, the device's local time is shown. The lock covers
        // only the reading of the list.
        if (!GetPlaceTime(places, places.GetSelected(), time))
            GetLocalTime(&time);
    }
    m_map.SetTime(time);
}

void CMapView::OnKeyDown(WPARAM key)
{
    CPlaceList& places = CAppSettings::Instance().Places();
    HWND frame = GetParent(Handle());
    switch (key) {
    case VK_UP:
    case VK_DOWN: {
        int selected = 0;
        {
            CPlaceListLock lock(places);
            if (key == VK_UP)
                places.SelectPrevious(CPlaceList::eAny);
            else
                places.SelectNext(CPlaceList::eAny);
            // The index is read under the same lock as the step, so the frame is told the place
            // that was actually selected.
            selected = places.GetSelected();
        }
        m_map.SetPressed(key == VK_UP ? CMapWindow::eUpperArrow : CMapWindow::eLowerArrow);
        PlacesChanged();
        if (frame)
            SendMessageW(frame, UM_SELECTIONCHANGED, WPARAM(selected), 0);
        break;
    }
    case VK_RETURN: OpenWeather(); break;
    default: break;
    }
}
