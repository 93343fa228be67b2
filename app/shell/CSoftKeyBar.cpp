/*
 * Holds at most one shell menu bar at a time, because each Set destroys the previous bar first.
 * The bar and menu id are recorded only when creation succeeds, so a failed Set leaves no bar and
 * menu 0. ShowKey does nothing while there is no bar.
 */
#include "CSoftKeyBar.h"

#include "ProgramGlobals.h"

#include "DeviceFlags.h"

#include "platform/Shell.h"

bool CSoftKeyBar::Set(HWND owner, UINT menu, bool sipButton)
{
    Destroy();
    SHMENUBARINFO info {};
    info.cbSize = sizeof info;
    info.hwndParent = owner;
    info.dwFlags = menu ? SHCMBF_HMENU : SHCMBF_EMPTYBAR;
    if (!sipButton || !IsPocketPC())
        info.dwFlags |= SHCMBF_HIDESIPBUTTON;
    info.nToolBarId = menu;
    info.hInstRes = reinterpret_cast<HINSTANCE>(ResourceInstance());
    if (!SHCreateMenuBar(&info))
        return false;
    m_bar = info.hwndMB;
    m_menu = menu;
    // NODEFAULT and NOTIFY are given for both press and release, so the system's Back action is
    // off and the owner gets WM_HOTKEY for each.
    SendMessageW(m_bar, SHCMBM_OVERRIDEKEY, VK_TBACK,
                 MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
    return true;
}

void CSoftKeyBar::Destroy()
{
    if (m_bar)
        DestroyWindow(m_bar);
    m_bar = nullptr;
    m_menu = 0;
}

void CSoftKeyBar::ShowKey(int index, bool show)
{
    if (!m_bar)
        return;
    TBBUTTONINFO button {};
    button.cbSize = sizeof button;
    button.dwMask = TBIF_STATE | TBIF_BYINDEX;
    button.fsState = show ? TBSTATE_ENABLED : TBSTATE_HIDDEN;
    SendMessageW(m_bar, TB_SETBUTTONINFO, WPARAM(index), reinterpret_cast<LPARAM>(&button));
}

bool CSoftKeyBar::IsBackRelease(LPARAM lParam)
{
    // The high word holds the key code and the low word the modifiers, where the MOD_KEYUP bit
    // marks the release.
    return HIWORD(std::uintptr_t(lParam)) == VK_TBACK && (LOWORD(std::uintptr_t(lParam)) & MOD_KEYUP);
}
