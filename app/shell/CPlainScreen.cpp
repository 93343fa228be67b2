/*
 * A main screen with no content of its own: a visible child of the frame whose paint only fills
 * its client area with the theme background. Other messages go to CScreenView's handling.
 */
#include "CPlainScreen.h"

#include "CAppSettings.h"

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
    // The paint fills everything, so erasing is skipped.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT client {};
        GetClientRect(Handle(), &client);
        CAppSettings::Instance().FillBackground(dc, client);
        EndPaint(Handle(), &paint);
        return 0;
    }
    }
    return CScreenView::WindowProc(message, wParam, lParam);
}
