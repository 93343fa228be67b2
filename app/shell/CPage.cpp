/*
 * Runs a full-screen modal page. Run creates the window over the work area, makes it a full-screen
 * dialog, builds the soft-key bar and lets the subclass make its children in OnInit, then runs the
 * modal loop. End passes its command to EndDialog. WindowProc routes messages to the virtual
 * hooks, sending bar and menu commands to OnCommand and control notifications to OnControl. Each
 * paint draws the background, title and body into the settings' compose buffer before copying it
 * to the screen.
 */
#include "CPage.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "Scale.h"

#include "platform/CPaintDC.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr const wchar_t* kClassName = L"HoravistaPage";

}

void CPage::DropPendingKeys(HWND window)
{
    MSG msg {};
    // The range WM_KEYDOWN to WM_CHAR takes in WM_KEYUP, and the loop removes one message per call
    // until none is left.
    while (PeekMessageW(&msg, window, WM_KEYDOWN, WM_CHAR, PM_REMOVE)) {
    }
}

CPage::CPage(UINT menu, UINT title) : m_menu(menu), m_title(title), m_backCommand(ID_CANCEL) {}

INT_PTR CPage::Run(HWND owner)
{
    RegisterWindowClass(kClassName);
    // A failed creation returns -1, which matches no WORD command.
    if (!Create(kClassName, L"", 0, Device::WorkArea()))
        return -1;
    SHINITDLGINFO init { SHIDIM_FLAGS, Handle(), SHIDIF_SIZEDLGFULLSCREEN };
    SHInitDialog(&init);
    m_bar.Set(Handle(), m_menu);
    // OnInit runs after the bar exists and before the window is shown, so children can be laid out
    // in Body() at the final size.
    OnInit();
    ShowWindow(Handle(), SW_SHOW);
    const INT_PTR result = RunModalPage(Handle(), owner, 0);
    // The bar goes before the owner gets the focus back.
    m_bar.Destroy();
    if (owner) {
        DropPendingKeys(owner);
        SetFocus(owner);
    }
    return result;
}

void CPage::End(WORD command)
{
    EndDialog(Handle(), command);
}

void CPage::SetMenu(UINT menu)
{
    m_menu = menu;
    m_bar.Set(Handle(), menu);
}

int CPage::TitleHeight() const
{
    // Example: with a title set this is 28 scaled pixels, 26 for the title line and 2 for the
    // separator below it, as OnPaint draws them.
    return m_title ? ScaleY(28) : 0;
}

void CPage::SetFocusChild(HWND child)
{
    m_focusChild = child;
    // With no child, the page window itself takes the focus.
    SetFocus(child ? child : Handle());
}

RECT CPage::Body() const
{
    RECT client {};
    GetClientRect(Handle(), &client);
    client.top += TitleHeight();
    return client;
}

WORD CPage::TrackPopup(CPopupMenu& menu)
{
    return menu.Track(Handle());
}

void CPage::OnCommand(WORD command)
{
    switch (command) {
    case IDOK:
    case ID_DONE: End(ID_DONE); break;
    case IDCANCEL:
    case ID_CANCEL: End(ID_CANCEL); break;
    default: break;
    }
}

LRESULT CPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: return OnPaint();
    // Erasing is skipped because OnPaint copies a full buffer over the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND:
        // Only a nonzero control handle with a nonzero notification code counts as a control
        // notification. Everything else goes to OnCommand, including bar and menu commands and a
        // control's code 0.
        if (lParam && HIWORD(wParam))
            OnControl(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        else
            OnCommand(LOWORD(wParam));
        return 0;
    case WM_CHAR: OnChar(wchar_t(wParam)); return 0;
    case WM_SETFOCUS:
        // Passes the focus on to the chosen child whenever the page gets it, as long as that child
        // still exists.
        if (m_focusChild && IsWindow(m_focusChild))
            SetFocus(m_focusChild);
        return 0;
    case WM_HOTKEY:
        // Only the release of Back acts, and other WM_HOTKEY messages are ignored.
        if (CSoftKeyBar::IsBackRelease(lParam))
            OnBack();
        return 0;
    case WM_KEYDOWN: OnKeyDown(wParam); return 0;
    case WM_KEYUP: OnKeyUp(wParam); return 0;
    case WM_MEASUREITEM:
    case WM_DRAWITEM: return CPopupMenu::OwnerDraw(message, lParam);
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

LRESULT CPage::OnPaint()
{
    CPaintDC paint(Handle());
    CAppSettings& settings = CAppSettings::Instance();
    // The buffer is sized to the paint, and all drawing happens in it before the single BitBlt at
    // the end.
    HDC buffer = settings.ComposeBuffer(paint.Width(), paint.Height());
    settings.FillBackground(buffer, paint.client);
    if (m_title) {
        SetBkMode(buffer, TRANSPARENT);
        SetTextColor(buffer, settings.Colour(eTextColour));
        HGDIOBJ old = SelectObject(buffer, CAppFonts::Instance().Bold9());
        const std::wstring title = LoadText(m_title);
        RECT line { ScaleX(8), 0, paint.client.right - ScaleX(8), TitleHeight() - ScaleY(2) };
        DrawTextW(buffer, title.c_str(), -1, &line,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(buffer, old);
        settings.DrawSeparator(buffer, TitleHeight() - ScaleY(2), paint.Width());
    }
    PaintBody(buffer, Body());
    BitBlt(paint.dc, 0, 0, paint.Width(), paint.Height(), buffer, 0, 0, SRCCOPY);
    return 0;
}
