// The connection manager stand-in: the host's routing table says whether the device is
// online, and the registry can force either answer.

#include "platform/Connection.h"

#include "platform/Registry.h"

#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Its Force value overrides the route check.
constexpr const wchar_t* kSwitchKey = L"System\\State\\Connectivity";

// A connection handle is the address of one of these objects. g_connections holds the live ones,
// so status and release reject handles never issued or already released.
struct ConnectionObject {
    int unused { 0 };
};

std::mutex g_lock;
std::set<ConnectionObject*> g_connections;

// A route over any interface but loopback, IPv4 or IPv6.
bool HasRoute()
{
    std::ifstream v4("/proc/net/route");
    std::string line;
    // The first line is a header; on later lines the first field is the interface name.
    std::getline(v4, line); // header
    while (std::getline(v4, line)) {
        std::istringstream fields(line);
        std::string device;
        if (fields >> device && device != "lo")
            return true;
    }
    std::ifstream v6("/proc/net/ipv6_route");
    // This file has no header, and the interface name is the last field.
    while (std::getline(v6, line)) {
        const auto last = line.find_last_of(' ');
        if (last != std::string::npos && line.substr(last + 1) != "lo")
            return true;
    }
    return false;
}

bool Connected()
{
    // Force 1 means online, 2 means offline, and anything else, including a missing value, falls
    // back to the route check.
    switch (Device::RegistryDword(HKEY_LOCAL_MACHINE, kSwitchKey, L"Force", 0)) {
    case 1: return true;
    case 2: return false;
    default: return HasRoute();
    }
}

}

HRESULT ConnMgrEstablishConnectionSync(const CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD,
                                       DWORD* status)
{
    if (!info || !connection)
        return E_POINTER;
    *connection = nullptr;
    // Only the internet destination network is accepted.
    if (!(info->dwParams & CONNMGR_PARAM_GUIDDESTNET) || !(info->guidDestNet == IID_DestNetInternet))
        return E_INVALIDARG;
    // No link is set up: success depends only on the state at this call.
    if (!Connected()) {
        if (status)
            *status = CONNMGR_STATUS_DISCONNECTED;
        return E_FAIL;
    }
    auto* object = new ConnectionObject;
    {
        std::lock_guard lock(g_lock);
        g_connections.insert(object);
    }
    *connection = object;
    if (status)
        *status = CONNMGR_STATUS_CONNECTED;
    return S_OK;
}

HRESULT ConnMgrConnectionStatus(HANDLE connection, DWORD* status)
{
    if (!status)
        return E_POINTER;
    {
        std::lock_guard lock(g_lock);
        if (!g_connections.count(static_cast<ConnectionObject*>(connection)))
            return E_INVALIDARG;
    }
    *status = Connected() ? CONNMGR_STATUS_CONNECTED : CONNMGR_STATUS_DISCONNECTED;
    return S_OK;
}

HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG)
{
    auto* object = static_cast<ConnectionObject*>(connection);
    {
        std::lock_guard lock(g_lock);
        // erase returns 0 for an unknown or twice-released handle; the object is deleted only
        // after it leaves the set.
        if (!g_connections.erase(object))
            return E_INVALIDARG;
    }
    delete object;
    return S_OK;
}

HRESULT ConnMgrProviderMessage(HANDLE, const GUID* provider, DWORD*, DWORD, DWORD, BYTE*, DWORD)
{
    // The proxy extension gives E_NOINTERFACE; every other provider gives E_INVALIDARG.
    if (provider && *provider == IID_ConnPrv_IProxyExtension)
        return E_NOINTERFACE;
    return E_INVALIDARG;
}
