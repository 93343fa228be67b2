/*
 * Fills the window with the theme background on every paint and draws nothing else.
 */
#include "CPlainScreen.h"

#include "CAppSettings.h"

#include "platform/CPaintDC.h"

namespace {

constexpr const wchar_t* kClassName = L"HoravistaPlainScreen";

}

bool CPlainScreen::Create(HWND frame, const RECT& rect)
{
    RegisterWindowClass(kClassName);
    return CWindow::Create(kClassName, L"", WS_VISIBLE, rect, frame);
}

LRESULT CPlainScreen::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // WM_PAINT covers the whole client area, so skipping the erase avoids a flash.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        CPaintDC paint(Handle());
        CAppSettings::Instance().FillBackground(paint.dc, paint.client);
        return 0;
    }
    }
    return CScreenView::WindowProc(message, wParam, lParam);
}
