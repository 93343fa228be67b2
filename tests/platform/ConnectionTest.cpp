/*
 * Tests the connection manager, which is driven by a Force value under System\State\Connectivity
 * in HKEY_LOCAL_MACHINE. Force 1 makes connection requests succeed and 2 makes them fail. A held
 * connection's status follows the value as it changes. Only the Internet destination network is
 * accepted, a released handle becomes invalid, and no proxy provider answers.
 */
#include "platform/Connection.h"
#include "platform/Registry.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Creates the key if needed and writes Force as a DWORD. An ASSERT failure here ends only this
// helper, not the calling test.
void Force(DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\State\\Connectivity", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"Force", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// Only the destination network is set, and dwParams says so with CONNMGR_PARAM_GUIDDESTNET.
CONNMGR_CONNECTIONINFO InternetRequest()
{
    CONNMGR_CONNECTIONINFO info {};
    info.cbSize = sizeof info;
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.guidDestNet = IID_DestNetInternet;
    return info;
}

TEST(ConnectionManager, ForcedOnlineGivesAConnectionUntilReleased)
{
    TempFolder folder;
    Force(1);
    const CONNMGR_CONNECTIONINFO info = InternetRequest();
    HANDLE connection = nullptr;
    DWORD status = 0;
    // Waits at most 60,000 ms. The status pointer receives the state reached.
    ASSERT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 60000, &status), S_OK);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(status, CONNMGR_STATUS_CONNECTED);
    status = 0;
    EXPECT_EQ(ConnMgrConnectionStatus(connection, &status), S_OK);
    EXPECT_EQ(status, CONNMGR_STATUS_CONNECTED);

    Force(2); // the network goes away under a held connection
    EXPECT_EQ(ConnMgrConnectionStatus(connection, &status), S_OK);
    EXPECT_EQ(status, CONNMGR_STATUS_DISCONNECTED);

    EXPECT_EQ(ConnMgrReleaseConnection(connection, 0), S_OK);
    // A second release of the same handle is refused, and so is a status query on it.
    EXPECT_EQ(ConnMgrReleaseConnection(connection, 0), E_INVALIDARG);
    EXPECT_EQ(ConnMgrConnectionStatus(connection, &status), E_INVALIDARG);
}

TEST(ConnectionManager, ForcedOfflineRefusesAndOnlyTheInternetIsKnown)
{
    TempFolder folder;
    Force(2);
    CONNMGR_CONNECTIONINFO info = InternetRequest();
    // The handle is preset to a non-null value so the next check proves a failed request writes
    // null.
    HANDLE connection = reinterpret_cast<HANDLE>(1);
    EXPECT_TRUE(FAILED(ConnMgrEstablishConnectionSync(&info, &connection, 60000, nullptr)));
    EXPECT_EQ(connection, nullptr);

    Force(1);
    // Flipping one bit makes an unknown destination network, which is refused as an invalid
    // argument even while online.
    info.guidDestNet.Data1 ^= 1;
    EXPECT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 60000, nullptr), E_INVALIDARG);
}

TEST(ConnectionManager, HasNoProxyProvider)
{
    PROXY_CONFIG proxy {};
    // Asking for the proxy extension reports that no such interface is provided.
    EXPECT_EQ(ConnMgrProviderMessage(nullptr, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0,
                                     reinterpret_cast<BYTE*>(&proxy), sizeof proxy),
              E_NOINTERFACE);
}

}
