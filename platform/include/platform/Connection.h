#pragma once
// The connection manager: brings the device's internet connection up, tells its status,
// releases it, and answers the proxy provider's question.
//
// On this device a connection is "up" when the host has a network route (an IPv4 or IPv6
// route over an interface other than loopback). The DWORD value "Force" under
// HKEY_LOCAL_MACHINE\System\State\Connectivity overrides that: 1 always connected,
// 2 never connected (tests use both), 0 or absent: by route. Any thread may call these.

#include "platform/Com.h"

// The internet destination network, and the provider that answers proxy questions.
inline constexpr GUID IID_DestNetInternet { 0x436EF144, 0xB4FB, 0x4863, { 0xA0, 0x41, 0x8F, 0x90, 0x5A, 0x62, 0xC5, 0x72 } };
inline constexpr GUID IID_ConnPrv_IProxyExtension { 0xAF96B0BD, 0xA481, 0x482C, { 0xA0, 0x94, 0xA8, 0x44, 0x87, 0x67, 0xA0, 0xC0 } };

constexpr DWORD CONNMGR_PARAM_GUIDDESTNET = 0x1;
constexpr DWORD CONNMGR_FLAG_PROXY_HTTP = 0x1;
constexpr DWORD CONNMGR_FLAG_PROXY_SOCKS4 = 0x4;
constexpr DWORD CONNMGR_FLAG_PROXY_SOCKS5 = 0x8;
constexpr DWORD CONNMGR_PRIORITY_USERINTERACTIVE = 0x8000;

constexpr DWORD CONNMGR_STATUS_UNKNOWN = 0x00;
constexpr DWORD CONNMGR_STATUS_CONNECTED = 0x10;
constexpr DWORD CONNMGR_STATUS_DISCONNECTED = 0x20;

struct HWND__;

struct CONNMGR_CONNECTIONINFO {
    DWORD cbSize;
    DWORD dwParams;
    DWORD dwFlags;
    DWORD dwPriority;
    BOOL bExclusive;
    BOOL bDisabled;
    GUID guidDestNet;
    HWND__* hWnd;
    UINT uMsg;
    std::intptr_t lParam;
    std::uint64_t ulMaxCost;
    std::uint64_t ulMinRcvBw;
    std::uint64_t ulMaxConnLatency;
};

struct PROXY_CONFIG {
    DWORD dwType;
    BOOL dwEnable;
    WCHAR szProxyServer[256];
    WCHAR szUsername[32];
    WCHAR szPassword[32];
    WCHAR szProxyOverride[64];
    WCHAR szExtraInfo[256];
};

// S_OK and a connection handle when the device is connected; E_FAIL otherwise (the device
// answers at once, so `timeout` only bounds a wait it never makes). Only the internet
// destination is known.
HRESULT ConnMgrEstablishConnectionSync(const CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD timeout,
                                       DWORD* status);
// CONNMGR_STATUS_CONNECTED or _DISCONNECTED for a handle from the call above.
HRESULT ConnMgrConnectionStatus(HANDLE connection, DWORD* status);
// Frees the handle; `cache` is accepted and ignored.
HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG cache);
// The device has no proxy provider: E_NOINTERFACE for the proxy extension, E_INVALIDARG
// for anything else. Callers then connect directly.
HRESULT ConnMgrProviderMessage(HANDLE connection, const GUID* provider, DWORD* index, DWORD message1,
                               DWORD message2, BYTE* parameters, DWORD size);
