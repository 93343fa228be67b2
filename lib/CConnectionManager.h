#pragma once
// The device's internet connection, brought up and released for the library's jobs,
// counting its users. Reached through CSingleton<CConnectionManager>. Not locked: the
// library's workers call it one at a time.

#include "CSingleton.h"

#include "platform/Types.h"

class CConnectionManager : public CSingleton<CConnectionManager> {
public:
    CConnectionManager();
    ~CConnectionManager(); // does not release the connection
    CConnectionManager(const CConnectionManager&) = delete;
    CConnectionManager& operator=(const CConnectionManager&) = delete;

    // True when the connection is up: at once (users unchanged) when the held connection
    // still reports connected, else after establishing one (users + 1). `url` is ignored.
    bool CreateInternetConnection(const WCHAR* url);
    // True when there were no users, or when the last user left and the connection was
    // released; false while others still use it.
    bool DisconnectInternetConnection();
    // The connection handle (null when none), for CDownloadFile::ConnectToSource.
    operator void*() const { return m_connection; }
    // A hook that records nothing.
    void LogError(unsigned long error);

    int Users() const { return m_users; }

private:
    HANDLE m_connection { nullptr };
    int m_users { 0 };
};
