/*
 * Switches the input panel to the numeric keypad method and back. Begin stores the method current
 * at that moment in m_saved, falling back to the device keyboard. It then marks the keypad's
 * registration and makes the keypad current. m_begun stays true only when that switch succeeded,
 * so End and Suspend do nothing otherwise. End restores m_saved and removes the mark. Suspend and
 * Resume swap between the two methods without touching the mark.
 */
#include "CKeypadInput.h"

#include "DigitpaneIds.h"

#include "platform/InputPanel.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr const wchar_t* kKeypadKey = L"CLSID\\{ED216E07-1CDB-493E-B014-697E03B86357}\\IsSIPInputMethod";

// Only an existing registration is marked: an unregistered keypad gets no stray key.
void MarkKeypad(const wchar_t* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kKeypadKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD((std::wcslen(value) + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
}

bool MakeCurrent(const CLSID& method)
{
    // SipSetCurrentIM takes a non-const pointer, so it is given a copy.
    CLSID copy = method;
    return SipSetCurrentIM(&copy) != FALSE;
}

}

void FitAboveInputPanel(HWND page, CTouchList& list, const RECT& body)
{
    if (!list.Handle())
        return;
    SIPINFO info {};
    info.cbSize = sizeof info;
    RECT area = body;
    const bool shown = SipGetInfo(&info) && (info.fdwFlags & SIPF_ON);
    if (shown) {
        POINT top { info.rcSipRect.left, info.rcSipRect.top };
        ScreenToClient(page, &top);
        // The list's bottom stops at the panel's top, but never above the list's own top.
        area.bottom = std::max(area.top, std::min(area.bottom, LONG(top.y)));
    }
    MoveWindow(list.Handle(), area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    // Selecting the selected row again scrolls it back into view in the shorter list.
    if (shown && list.Count() > 0)
        list.Select(list.Selected());
}

void CKeypadInput::Begin()
{
    if (m_begun)
        return;
    MarkKeypad(L"1");
    if (!SipGetCurrentIM(&m_saved))
        m_saved = CLSID_DeviceKeyboard;
    m_begun = MakeCurrent(CLSID_Digitpane);
    if (!m_begun)
        MarkKeypad(L"0");
}

void CKeypadInput::End()
{
    if (!m_begun)
        return;
    m_begun = false;
    // Clearing m_suspended first makes a later Resume do nothing, even if End ran while suspended.
    m_suspended = false;
    MakeCurrent(m_saved);
    MarkKeypad(L"0");
}

void CKeypadInput::Suspend()
{
    if (m_begun && !m_suspended)
        m_suspended = MakeCurrent(m_saved);
}

void CKeypadInput::Resume()
{
    if (m_begun && m_suspended) {
        m_suspended = false;
        MakeCurrent(CLSID_Digitpane);
    }
}
