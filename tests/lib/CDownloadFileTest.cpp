/*
 * Exercises CDownloadFile, CHttpTransport and CConnectionManager against a local loopback HTTP
 * server and a temporary folder. Each fixture test registers handlers on server.Http() before
 * calling Start, then drives one transfer in a fixed order: SetSource, then ConnectToSource, then
 * DownloadToFile or DownloadToBuffer. Any SetNotify, SetTimeouts or SetSizeCap call comes before
 * SetSource. Progress totals are posted to a NotifyRecorder window and read back after its
 * messages are pumped. The transport tests check what a POST sends and what it keeps. The manager
 * test switches the connectivity state through a registry value and counts users.
 */
#include "CConnectionManager.h"
#include "CDownloadFile.h"
#include "CHttpTransport.h"
#include "NotifyRecorder.h"

#include "platform/Registry.h"

#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono;

// Builds a body of repeating decimal digits, where byte i is '0' + i % 10; Pattern(12) gives
// "012345678901". Known content lets a test compare a downloaded file byte for byte.
std::string Pattern(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = char('0' + i % 10);
    return text;
}

// Creates the connectivity key under HKEY_LOCAL_MACHINE if it is absent and stores Force as a
// DWORD. Value 1 lets CreateInternetConnection succeed and value 2 makes it fail. Return codes are
// not checked, so a failed write only shows up later as a failed expectation.
void ForceConnection(DWORD value)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\State\\Connectivity", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    RegSetValueExW(key, L"Force", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

struct DownloadFileTest : ::testing::Test {
    TempFolder folder;
    LoopbackServer server;

    // Widens the path one char at a time, which suits the ASCII paths used here.
    std::wstring Url(const std::string& path) const { return server.Base() + std::wstring(path.begin(), path.end()); }
    // Every download in a test writes this one file, which the test reads back through ReadFile as
    // data/out.tmp.
    std::wstring Target() const { return folder.WideData("out.tmp"); }
};

TEST_F(DownloadFileTest, OnlyA2xxAnswerConnects)
{
    // Registers one route per status. Only the 200 route carries a body, so 204 and the error
    // answers send none.
    for (int status : { 200, 204, 304, 404, 500 }) {
        server.Http().Get("/s" + std::to_string(status), [status](const httplib::Request&, httplib::Response& r) {
            r.status = status;
            if (status == 200)
                r.set_content("x", "text/plain");
        });
    }
    server.Start();
    for (int status : { 200, 204, 304, 404, 500 }) {
        CDownloadFile transfer;
        ASSERT_TRUE(transfer.SetSource(Url("/s" + std::to_string(status)).c_str()));
        // Success must match the 2xx range exactly: 200 and 204 connect, while 304 fails just as
        // 404 and 500 do.
        EXPECT_EQ(transfer.ConnectToSource(nullptr), status / 100 == 2) << status;
    }
}

TEST_F(DownloadFileTest, ProgressIsPostedPerReadUpToTheBodyLength)
{
    const std::string body = Pattern(2500);
    // The handler captures body by reference, which works because body lives until the test ends.
    server.Http().Get("/file", [&](const httplib::Request&, httplib::Response& r) { r.set_content(body, "x/y"); });
    server.Http().Get("/empty", [](const httplib::Request&, httplib::Response& r) { r.set_content("", "x/y"); });
    server.Start();
    NotifyRecorder recorder;

    CDownloadFile transfer;
    transfer.SetNotify(recorder.Window(), WM_DL_PROGRESS);
    ASSERT_TRUE(transfer.SetSource(Url("/file").c_str()));
    ASSERT_TRUE(transfer.ConnectToSource(nullptr));
    EXPECT_EQ(transfer.SizeAvailable(), 2500u);
    ASSERT_TRUE(transfer.DownloadToFile(Target().c_str()));
    EXPECT_EQ(folder.ReadFile("data/out.tmp"), body);
    // The download ran on this thread, so its posted progress messages are handled here, by
    // pumping, before Progress is read.
    recorder.PumpWhile([] { return false; });
    const std::vector<WPARAM> totals = recorder.Progress();
    ASSERT_FALSE(totals.empty());
    // Each WPARAM is a running total that must rise with every message by at most 1024, the read
    // size. For 2500 bytes, reads of 1024, 1024 and 452 would give 1024, 2048 and 2500.
    for (std::size_t k = 0; k < totals.size(); ++k) {
        const WPARAM before = k ? totals[k - 1] : 0;
        EXPECT_GT(totals[k], before);
        EXPECT_LE(totals[k] - before, 1024u);
    }
    EXPECT_EQ(totals.back(), 2500u);

    // The same object goes on to the next URL: an empty body makes an empty file, no progress.
    NotifyRecorder quiet;
    // Pointing the notify at a fresh window checks the second download on its own, with no
    // messages left over from the first.
    transfer.SetNotify(quiet.Window(), WM_DL_PROGRESS);
    ASSERT_TRUE(transfer.SetSource(Url("/empty").c_str()));
    ASSERT_TRUE(transfer.ConnectToSource(nullptr));
    EXPECT_TRUE(transfer.DownloadToFile(Target().c_str()));
    EXPECT_EQ(folder.ReadFile("data/out.tmp"), "");
    quiet.PumpWhile([] { return false; });
    EXPECT_TRUE(quiet.Progress().empty());
}

TEST_F(DownloadFileTest, NoContentLengthMeansSizeZeroAndAWholeDownload)
{
    server.Http().Get("/chunked", [](const httplib::Request&, httplib::Response& r) {
        // The provider sends 1500 bytes at offsets 0 and 1500 and ends at 3000, so the response
        // carries no Content-Length.
        r.set_chunked_content_provider("x/y", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset < 3000)
                sink.write(std::string(1500, 'c').data(), 1500);
            else
                sink.done();
            return true;
        });
    });
    server.Start();
    CDownloadFile transfer;
    ASSERT_TRUE(transfer.SetSource(Url("/chunked").c_str()));
    ASSERT_TRUE(transfer.ConnectToSource(nullptr));
    // With no length, SizeAvailable reports 0, yet the download still reads to the end of the
    // body.
    EXPECT_EQ(transfer.SizeAvailable(), 0u);
    EXPECT_TRUE(transfer.DownloadToFile(Target().c_str()));
    EXPECT_EQ(folder.ReadFile("data/out.tmp"), std::string(3000, 'c'));
}

TEST_F(DownloadFileTest, BodiesOverTheCapOrCutShortFail)
{
    // Both routes send 2000 bytes against a cap of 1000. One declares its size in Content-Length,
    // the other streams 500-byte chunks with no length, so the cap is tested both with and without
    // a known size.
    server.Http().Get("/big", [](const httplib::Request&, httplib::Response& r) { r.set_content(Pattern(2000), "x/y"); });
    server.Http().Get("/bigchunked", [](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("x/y", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset < 2000)
                sink.write(std::string(500, 'c').data(), 500);
            else
                sink.done();
            return true;
        });
    });
    server.Start();
    for (const char* path : { "/big", "/bigchunked" }) {
        CDownloadFile transfer;
        transfer.SetSizeCap(1000);
        ASSERT_TRUE(transfer.SetSource(Url(path).c_str()));
        ASSERT_TRUE(transfer.ConnectToSource(nullptr));
        EXPECT_FALSE(transfer.DownloadToFile(Target().c_str())) << path;
        std::wstring text;
        // Connecting again gives DownloadToBuffer a fresh response to read.
        ASSERT_TRUE(transfer.ConnectToSource(nullptr));
        EXPECT_FALSE(transfer.DownloadToBuffer(text)) << path;
    }

    // The fixed reply declares 100 bytes but sends only the 14 of "only this much", so the body
    // ends short of its length.
    RawServer cut("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this much");
    CDownloadFile transfer;
    ASSERT_TRUE(transfer.SetSource((cut.Base() + L"/cut").c_str()));
    ASSERT_TRUE(transfer.ConnectToSource(nullptr));
    EXPECT_FALSE(transfer.DownloadToFile(Target().c_str()));
}

TEST_F(DownloadFileTest, TextIsDecodedFromUtf8AcrossReads)
{
    // The two-byte "é" straddles the first 1024-byte read.
    const std::string body = std::string(1023, 'a') + "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xFF end";
    server.Http().Get("/text", [&](const httplib::Request&, httplib::Response& r) { r.set_content(body, "text/xml"); });
    server.Start();
    CDownloadFile transfer;
    ASSERT_TRUE(transfer.SetSource(Url("/text").c_str()));
    ASSERT_TRUE(transfer.ConnectToSource(nullptr));
    // The leading '>' must survive, because DownloadToBuffer appends to what the string already
    // holds.
    std::wstring text = L">";
    ASSERT_TRUE(transfer.DownloadToBuffer(text));
    // The invalid byte 0xFF becomes U+FFFD rather than ending the decode, and the text after it
    // still arrives.
    EXPECT_EQ(text, L">" + std::wstring(1023, L'a') + L"\u00E9 \u20AC \U0001F600 \uFFFD end");
}

TEST_F(DownloadFileTest, AHungConnectIsAbandonedAfterTheConnectTime)
{
    server.Http().Get("/hang", [&](const httplib::Request&, httplib::Response& r) {
        // Hang blocks the handler until Release, so no answer comes before the connect time runs
        // out.
        server.Hang();
        r.set_content("late", "x/y");
    });
    server.Start();
    CDownloadFile transfer;
    // A 300 ms first value against a 20000 ms second value shows that the connect step obeys the
    // first value.
    transfer.SetTimeouts({ 300, 20000 });
    ASSERT_TRUE(transfer.SetSource(Url("/hang").c_str()));
    EXPECT_FALSE(transfer.ConnectToSource(nullptr));
    // Frees the blocked handler so the server is not left stuck in it at teardown.
    server.Release();
}

TEST_F(DownloadFileTest, CancelEndsATransferBlockedInARead)
{
    server.Http().Get("/slow", [&](const httplib::Request&, httplib::Response& r) {
        // Sends the first 1024 of the 8192 declared bytes and then hangs, so the client's next
        // read blocks with the body unfinished.
        r.set_content_provider(8192, "x/y", [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset == 0)
                return sink.write(Pattern(1024).data(), 1024);
            server.Hang();
            return false;
        });
    });
    server.Start();
    NotifyRecorder recorder;
    CDownloadFile transfer;
    transfer.SetNotify(recorder.Window(), WM_DL_PROGRESS);
    ASSERT_TRUE(transfer.SetSource(Url("/slow").c_str()));
    ASSERT_TRUE(transfer.ConnectToSource(nullptr));

    std::atomic<int> result { -1 };
    // The download runs on its own thread so that this thread can pump progress and call Cancel
    // while the read is blocked. result stays -1 until the download returns.
    std::thread job([&] { result = transfer.DownloadToFile(Target().c_str()) ? 1 : 0; });
    // The first progress message proves that the first read finished, so the second read is the
    // one pending.
    recorder.PumpWhile([&] { return recorder.Progress().empty(); });
    ASSERT_EQ(recorder.Progress(), std::vector<WPARAM> { 1024 });

    const auto start = steady_clock::now();
    transfer.Cancel(); // returns once the download thread has ended
    const auto took = duration_cast<microseconds>(steady_clock::now() - start).count();
    // Records the cancel time in the test report instead of asserting a limit on it.
    RecordProperty("cancel_us", int(took));
    job.join();
    EXPECT_EQ(result, 0);
    // A cancelled object stays cancelled.
    EXPECT_FALSE(transfer.ConnectToSource(nullptr));
    server.Release();
}

TEST_F(DownloadFileTest, HttpsToAPlainServerFailsTheHandshake)
{
    server.Http().Get("/x", [](const httplib::Request&, httplib::Response& r) { r.set_content("x", "x/y"); });
    server.Start();
    CDownloadFile transfer;
    // Asks for TLS on a plain-HTTP port, so the handshake cannot complete and the connect fails.
    const std::wstring url = L"https://127.0.0.1:" + std::to_wstring(server.Port()) + L"/x";
    ASSERT_TRUE(transfer.SetSource(url.c_str()));
    EXPECT_FALSE(transfer.ConnectToSource(nullptr));
}

TEST_F(DownloadFileTest, ATricklingServerFailsTheLowSpeedLimit)
{
    // One byte every 20 ms: 60 bytes in 1.2 s, far below 1 KB per 300 ms.
    server.Http().Get("/trickle", [](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("x/y", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= 60) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(milliseconds(20));
            return sink.write("t", 1);
        });
    });
    server.Start();
    for (const bool toFile : { true, false }) {
        CDownloadFile transfer;
        // Going by the comment above, the last two values set the low-speed rule of 1024 bytes per
        // 300 ms. The first two are the connect and transfer times.
        transfer.SetTimeouts({ 5000, 5000, 1024, 300 });
        ASSERT_TRUE(transfer.SetSource(Url("/trickle").c_str()));
        ASSERT_TRUE(transfer.ConnectToSource(nullptr));
        std::string bytes;
        const auto start = steady_clock::now();
        EXPECT_FALSE(toFile ? transfer.DownloadToFile(Target().c_str()) : transfer.DownloadToBuffer(bytes)) << toFile;
        // Ending in under a second shows the low-speed rule stopped the transfer well before the
        // 1.2 s the full trickle would take.
        EXPECT_LT(steady_clock::now() - start, milliseconds(1000)) << toFile;
    }

    // A body that keeps up with the limit arrives whole, however long it takes.
    server.Http().Get("/steady", [](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("x/y", [](std::size_t offset, httplib::DataSink& sink) {
            // Eight 1500-byte chunks sent 50 ms apart give about 30000 bytes per second, far above
            // 1024 per 300 ms, which is about 3400 per second. The rule never trips, although the
            // transfer takes about 400 ms.
            if (offset >= 8 * 1500) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(milliseconds(50));
            return sink.write(Pattern(1500).data(), 1500);
        });
    });
    CDownloadFile steady;
    steady.SetTimeouts({ 5000, 5000, 1024, 300 });
    ASSERT_TRUE(steady.SetSource(Url("/steady").c_str()));
    ASSERT_TRUE(steady.ConnectToSource(nullptr));
    std::string bytes;
    EXPECT_TRUE(steady.DownloadToBuffer(bytes));
    EXPECT_EQ(bytes.size(), 8u * 1500);
}

TEST(HttpTransport, AnHttpsUrlNeverSendsTheBodyInClear)
{
    TempFolder folder;
    LoopbackServer server; // plain HTTP on the port the URL names
    int posts = 0;
    server.Http().Post("/post", [&](const httplib::Request&, httplib::Response& r) {
        ++posts;
        r.set_content("ok", "text/plain");
    });
    server.Start();
    CHttpTransport transport;
    transport.SetURL((L"https://127.0.0.1:" + std::to_wstring(server.Port()) + L"/post").c_str());
    ASSERT_TRUE(transport.Connect());
    EXPECT_EQ(transport.SendMessageW("password=secret"), -1); // the TLS handshake fails
    // A zero count proves the form body never reached the handler over plain HTTP.
    EXPECT_EQ(posts, 0);
    // A failed send keeps no response, so GetResponse is null.
    EXPECT_EQ(transport.GetResponse(), nullptr);
}

TEST(HttpTransport, KeepsTheBodyOf202AndNothingOf500)
{
    TempFolder folder;
    LoopbackServer server;
    std::string seenType;
    std::string seenBody;
    server.Http().Post("/accept", [&](const httplib::Request& request, httplib::Response& r) {
        // Copies the request's Content-Type and body out so the test can check exactly what the
        // transport sent.
        seenType = request.get_header_value("Content-Type");
        seenBody = request.body;
        r.status = 202;
        r.set_content("queued=1", "text/plain");
    });
    server.Http().Post("/fail", [](const httplib::Request&, httplib::Response& r) {
        r.status = 500;
        r.set_content("broken", "text/plain");
    });
    server.Start();

    CHttpTransport transport;
    transport.SetURL((server.Base() + L"/accept").c_str());
    ASSERT_TRUE(transport.Connect());
    // SendMessageW returns the HTTP status, here 202, and keeps the reply body for GetResponse.
    EXPECT_EQ(transport.SendMessageW("city=Z%C3%BCrich&n=2"), 202);
    ASSERT_NE(transport.GetResponse(), nullptr);
    EXPECT_STREQ(transport.GetResponse(), "queued=1");
    // The body is sent as a form post exactly as given, with no extra encoding added by the
    // transport.
    EXPECT_EQ(seenType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seenBody, "city=Z%C3%BCrich&n=2");

    CHttpTransport failing;
    failing.SetURL((server.Base() + L"/fail").c_str());
    ASSERT_TRUE(failing.Connect());
    // A 500 still returns its status, but the body "broken" is dropped and GetResponse gives null.
    EXPECT_EQ(failing.SendMessageW("x=1"), 500);
    EXPECT_EQ(failing.GetResponse(), nullptr);

    CHttpTransport nowhere;
    // ClosedPort names a port nothing listens on, so the send fails with -1 instead of a status.
    nowhere.SetURL((L"http://127.0.0.1:" + std::to_wstring(ClosedPort()) + L"/x").c_str());
    ASSERT_TRUE(nowhere.Connect()); // nothing goes on the network before the request
    EXPECT_EQ(nowhere.SendMessageW("x=1"), -1);
}

TEST(ConnectionManager, CountsUsersAndReleasesWithTheLast)
{
    TempFolder folder;
    ForceConnection(1);
    CConnectionManager& manager = CSingleton<CConnectionManager>::Instance();
    // Instance and InstancePtr must refer to the same object.
    EXPECT_EQ(&manager, CSingleton<CConnectionManager>::InstancePtr());
    EXPECT_TRUE(manager.DisconnectInternetConnection()); // no users: nothing to do

    EXPECT_TRUE(manager.CreateInternetConnection(nullptr));
    EXPECT_EQ(manager.Users(), 1);
    // The manager converts to a pointer that is non-null while a connection is held and null once
    // the last user disconnects.
    EXPECT_NE(static_cast<void*>(manager), nullptr);
    // A second create while connected leaves the count at 1, so one disconnect brings it back to
    // 0.
    EXPECT_TRUE(manager.CreateInternetConnection(nullptr)); // already up: no new user
    EXPECT_EQ(manager.Users(), 1);
    EXPECT_TRUE(manager.DisconnectInternetConnection());
    EXPECT_EQ(manager.Users(), 0);
    EXPECT_EQ(static_cast<void*>(manager), nullptr);

    ForceConnection(2);
    EXPECT_FALSE(manager.CreateInternetConnection(nullptr));
    EXPECT_EQ(manager.Users(), 0);
    // Destroys the singleton so that a later test starts with a fresh manager and no users.
    CSingleton<CConnectionManager>::Destroy();
}

}
