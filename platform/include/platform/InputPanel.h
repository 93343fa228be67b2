#pragma once
// The soft input panel (SIP): a docked area above the menu bar where the current input
// method draws its keys, and the interfaces between the panel host and input methods.
//
// Input methods are in-process COM objects (IInputMethod) created through the registry
// (HKEY_CLASSES_ROOT "CLSID\{...}\InprocServer32"), or the device's own keyboard
// (CLSID_DeviceKeyboard, the default). The host drives the current one: Select (with the
// panel window, in which it makes its own window), GetInfo, ReceiveSipInfo,
// RegisterCallback, Showing and Hiding as the panel shows and hides, and Deselect when
// another becomes current. The method reports its keys through IIMCallback; they reach the
// focused window (else the foreground one) as key and character messages.
//
// Whenever the panel shows, hides or changes its method, every top-level window receives
// WM_SETTINGCHANGE with wParam SPI_SETSIPINFO. For the window thread.

#include "platform/Com.h"
#include "platform/Windows.h"

struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;        // SIPF_ON when shown, SIPF_DOCKED always
    RECT rcVisibleDesktop; // the work area less the panel (when shown) and the menu bar
    RECT rcSipRect;        // the panel on screen
    DWORD dwImDataSize;
    void* pvImData;
};

constexpr DWORD SIPF_OFF = 0x0;
constexpr DWORD SIPF_ON = 0x1;
constexpr DWORD SIPF_DOCKED = 0x2;
constexpr DWORD SIPF_LOCKED = 0x4;

// WM_SETTINGCHANGE's wParam when the panel changed.
constexpr WPARAM SPI_SETSIPINFO = 0x3002;

// Shows (SIPF_ON) or hides (SIPF_OFF) the panel.
BOOL SipShowIM(DWORD flags);
BOOL SipGetInfo(SIPINFO* info);
BOOL SipGetCurrentIM(CLSID* clsid);
// Makes another method current; FALSE (and the old one stays) when it cannot be created
// or refuses Select.
BOOL SipSetCurrentIM(CLSID* clsid);

// The device's own on-screen keyboard, the default method.
extern const CLSID CLSID_DeviceKeyboard;

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

// What a method tells the host about itself.
struct IMINFO {
    DWORD cbSize;
    HIMAGELIST hImageNarrow;
    HIMAGELIST hImageWide;
    int iNarrow;
    int iWide;
    DWORD fdwFlags; // SIPF_*
    RECT rcSipRect;
};

// SendVirtualKey flags.
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
constexpr DWORD KEYEVENTF_SILENT = 0x0004;
// SendCharEvents shift states: the key is down now, was down before, gives no character.
constexpr UINT KeyStateDownFlag = 0x0080;
constexpr UINT KeyStatePrevDownFlag = 0x0040;
constexpr UINT KeyShiftNoCharacterFlag = 0x10000;

// Called by a method, on the window thread. A key goes down and up as WM_KEYDOWN and
// WM_KEYUP (the message loop's TranslateMessage adds WM_CHAR for Back and Return). Each
// character that goes down arrives as WM_CHAR alone: its virtual key is not sent as a key,
// since the codes of characters ("." is 0x2E) are navigation keys' codes too.
struct IIMCallback : IUnknown {
    virtual HRESULT SetImInfo(IMINFO* info) = 0;
    virtual HRESULT SendVirtualKey(BYTE key, DWORD flags) = 0;
    virtual HRESULT SendCharEvents(UINT key, UINT keyFlags, UINT count, UINT* shiftStates, UINT* characters) = 0;
    virtual HRESULT SendString(WCHAR* text, DWORD count) = 0;

protected:
    ~IIMCallback() = default;
};

// The interface an input method implements, in its slot order.
struct IInputMethod : IUnknown {
    virtual HRESULT Select(HWND panel) = 0;
    virtual HRESULT Deselect() = 0;
    virtual HRESULT Showing() = 0;
    virtual HRESULT Hiding() = 0;
    virtual HRESULT GetInfo(IMINFO* info) = 0;
    virtual HRESULT ReceiveSipInfo(SIPINFO* info) = 0;
    virtual HRESULT RegisterCallback(IIMCallback* callback) = 0;
    virtual HRESULT GetImData(DWORD size, void* data) = 0;
    virtual HRESULT SetImData(DWORD size, void* data) = 0;
    virtual HRESULT UserOptionsDlg(HWND parent) = 0;

protected:
    ~IInputMethod() = default;
};

// {42429666-AE04-11D0-A4F8-00AA00A749B9}
extern const IID IID_IInputMethod;
extern const IID IID_IIMCallback;
