/*
 * Brings up and releases the device's internet connection through the connection-manager API, with
 * m_users counting the establishments made for the library's jobs.
 */
#include "CConnectionManager.h"

#include "platform/Connection.h"

namespace {
// One minute, in milliseconds, for the synchronous establish call.
constexpr DWORD kEstablishTimeout = 60000;
}

CConnectionManager::CConnectionManager() = default;
CConnectionManager::~CConnectionManager() = default;

bool CConnectionManager::CreateInternetConnection(const WCHAR*)
{
    // A held handle that still reports connected is reused without counting another user.
    if (m_connection) {
        DWORD status = 0;
        if (SUCCEEDED(ConnMgrConnectionStatus(m_connection, &status)) && status == CONNMGR_STATUS_CONNECTED)
            return true;
    }
    CONNMGR_CONNECTIONINFO info {};
    info.cbSize = sizeof info;
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.dwFlags = CONNMGR_FLAG_PROXY_HTTP | CONNMGR_FLAG_PROXY_SOCKS4 | CONNMGR_FLAG_PROXY_SOCKS5;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.guidDestNet = IID_DestNetInternet;
    DWORD status = 0;
    if (ConnMgrEstablishConnectionSync(&info, &m_connection, kEstablishTimeout, &status) != S_OK)
        return false;
    ++m_users;
    return true;
}

bool CConnectionManager::DisconnectInternetConnection()
{
    if (m_users == 0)
        return true;
    // Only the last user releases the handle; earlier users get false and the handle stays open.
    if (--m_users > 0)
        return false;
    if (m_connection && SUCCEEDED(ConnMgrReleaseConnection(m_connection, 0))) {
        m_connection = nullptr;
        return true;
    }
    return false;
}

void CConnectionManager::LogError(unsigned long)
{
}
