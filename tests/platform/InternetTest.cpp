#include "platform/Errors.h"
#include "platform/Internet.h"

#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// One request on a fresh session, closed at the end of the test.
struct Session {
    HINTERNET root { nullptr };
    HINTERNET server { nullptr };
    HINTERNET request { nullptr };

    Session(int port, const WCHAR* verb, const WCHAR* path, const WCHAR* version = L"HTTP/1.1")
    {
        root = InternetOpenW(L"Horavista", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        server = InternetConnectW(root, L"127.0.0.1", INTERNET_PORT(port), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
        request = HttpOpenRequestW(server, verb, path, version, nullptr, nullptr, INTERNET_FLAG_NO_CACHE_WRITE, 0);
    }
    ~Session()
    {
        for (HINTERNET h : { request, server, root })
            if (h)
                InternetCloseHandle(h);
    }
    DWORD Query(DWORD level, bool& found) const
    {
        DWORD value = 0;
        DWORD size = sizeof value;
        found = HttpQueryInfoW(request, level | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr) != FALSE;
        return value;
    }
    // Reads the whole body in pieces of `piece` bytes; false when a read failed.
    bool ReadAll(std::string& body, DWORD piece = 1000) const
    {
        std::string buffer(piece, '\0');
        for (;;) {
            DWORD read = 0;
            if (!InternetReadFile(request, buffer.data(), piece, &read))
                return false;
            if (read == 0)
                return true;
            body.append(buffer.data(), read);
        }
    }
};

std::string Pattern(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = char('a' + i % 26);
    return text;
}

TEST(InternetCrackUrl, SplitsTheParts)
{
    struct Row {
        const wchar_t* url;
        INTERNET_SCHEME scheme;
        const wchar_t* host;
        INTERNET_PORT port;
        const wchar_t* path;
    } rows[] = {
        { L"http://update.quillfern.example/horavista/version50.dat", INTERNET_SCHEME_HTTP,
          L"update.quillfern.example", 80, L"/horavista/version50.dat" },
        { L"HTTPS://weather.quillfern.example/a/b?query=48.86,2.35", INTERNET_SCHEME_HTTPS,
          L"weather.quillfern.example", 443, L"/a/b?query=48.86,2.35" },
        { L"http://127.0.0.1:8080", INTERNET_SCHEME_HTTP, L"127.0.0.1", 8080, L"" },
        { L"http://user:secret@host:81/x", INTERNET_SCHEME_HTTP, L"host", 81, L"/x" },
        { L"http://[::1]:8443/v6", INTERNET_SCHEME_HTTP, L"::1", 8443, L"/v6" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.url, row.url + std::wcslen(row.url)));
        WCHAR host[64] = {};
        WCHAR path[64] = {};
        URL_COMPONENTSW parts {};
        parts.dwStructSize = sizeof parts;
        parts.lpszHostName = host;
        parts.dwHostNameLength = 64;
        parts.lpszUrlPath = path;
        parts.dwUrlPathLength = 64;
        ASSERT_TRUE(InternetCrackUrlW(row.url, 0, 0, &parts));
        EXPECT_EQ(parts.nScheme, row.scheme);
        EXPECT_EQ(parts.nPort, row.port);
        EXPECT_STREQ(host, row.host);
        EXPECT_STREQ(path, row.path);
    }
}

TEST(InternetCrackUrl, RefusesWhatDoesNotSplit)
{
    for (const wchar_t* url : { L"ftp://host/file", L"http:///nohost", L"no scheme", L"http://host:99999/",
                                L"http://host:/x", L"http://[::1/x" }) {
        URL_COMPONENTSW parts {};
        parts.dwStructSize = sizeof parts;
        parts.dwHostNameLength = 1; // a pointer into the URL
        EXPECT_FALSE(InternetCrackUrlW(url, 0, 0, &parts)) << std::string(url, url + std::wcslen(url));
    }
    WCHAR small[4];
    URL_COMPONENTSW parts {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = small;
    parts.dwHostNameLength = 4;
    EXPECT_FALSE(InternetCrackUrlW(L"http://longhost/", 0, 0, &parts));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(parts.dwHostNameLength, 9u);
}

TEST(InternetCrackUrl, PointsIntoTheUrlAndSplitsExtraInfo)
{
    const WCHAR* url = L"http://host/path?q=1#top";
    URL_COMPONENTSW parts {};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    ASSERT_TRUE(InternetCrackUrlW(url, 0, 0, &parts));
    EXPECT_EQ(std::wstring(parts.lpszHostName, parts.dwHostNameLength), L"host");
    EXPECT_EQ(std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength), L"/path");
    EXPECT_EQ(std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength), L"?q=1#top");
}

TEST(InternetRequest, StatusLengthAndBodyInPieces)
{
    const std::string body = Pattern(5000);
    LoopbackServer server;
    server.Http().Get("/ok", [&](const httplib::Request&, httplib::Response& r) { r.set_content(body, "text/plain"); });
    server.Http().Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    server.Http().Get("/notmodified", [](const httplib::Request&, httplib::Response& r) { r.status = 304; });
    server.Start();

    Session ok(server.Port(), L"GET", L"/ok");
    ASSERT_TRUE(HttpSendRequestW(ok.request, nullptr, 0, nullptr, 0));
    bool found = false;
    EXPECT_EQ(ok.Query(HTTP_QUERY_STATUS_CODE, found), 200u);
    EXPECT_EQ(ok.Query(HTTP_QUERY_CONTENT_LENGTH, found), 5000u);
    EXPECT_TRUE(found);
    std::string got;
    EXPECT_TRUE(ok.ReadAll(got, 1024));
    EXPECT_EQ(got, body);

    for (auto [path, status] : { std::pair { L"/missing", 404u }, std::pair { L"/notmodified", 304u } }) {
        Session other(server.Port(), L"GET", path);
        ASSERT_TRUE(HttpSendRequestW(other.request, nullptr, 0, nullptr, 0));
        EXPECT_EQ(other.Query(HTTP_QUERY_STATUS_CODE, found), status);
    }
}

TEST(InternetRequest, NoContentLengthIsNotFoundAndTheBodyStillReads)
{
    LoopbackServer server;
    server.Http().Get("/chunked", [](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset < 3000)
                sink.write(std::string(1000, 'x').data(), 1000);
            else
                sink.done();
            return true;
        });
    });
    server.Start();
    Session s(server.Port(), L"GET", L"/chunked");
    ASSERT_TRUE(HttpSendRequestW(s.request, nullptr, 0, nullptr, 0));
    bool found = true;
    s.Query(HTTP_QUERY_CONTENT_LENGTH, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);
    std::string got;
    EXPECT_TRUE(s.ReadAll(got));
    EXPECT_EQ(got, std::string(3000, 'x'));
}

TEST(InternetRequest, PostCarriesHeaderAndBody)
{
    LoopbackServer server;
    std::string seenType;
    std::string seenBody;
    server.Http().Post("/form", [&](const httplib::Request& request, httplib::Response& r) {
        seenType = request.get_header_value("Content-Type");
        seenBody = request.body;
        r.status = 202;
        r.set_content("accepted", "text/plain");
    });
    server.Start();
    Session s(server.Port(), L"POST", L"/form", L"HTTP/1.0");
    const char body[] = "a=1&b=two";
    ASSERT_TRUE(HttpSendRequestW(s.request, L"Content-Type: application/x-www-form-urlencoded", DWORD(-1), body,
                                 DWORD(sizeof body - 1)));
    bool found = false;
    EXPECT_EQ(s.Query(HTTP_QUERY_STATUS_CODE, found), 202u);
    EXPECT_EQ(seenType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seenBody, "a=1&b=two");
}

TEST(InternetRequest, ABodyCutShortOfItsLengthFailsTheRead)
{
    RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this much");
    Session s(server.Port(), L"GET", L"/cut");
    ASSERT_TRUE(HttpSendRequestW(s.request, nullptr, 0, nullptr, 0));
    std::string got;
    EXPECT_FALSE(s.ReadAll(got));
    EXPECT_EQ(got, "only this much"); // what came is handed out before the failure
}

TEST(InternetRequest, ExtraBytesPastTheLengthAreNotBody)
{
    RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello, and then some more");
    Session s(server.Port(), L"GET", L"/long");
    ASSERT_TRUE(HttpSendRequestW(s.request, nullptr, 0, nullptr, 0));
    std::string got;
    s.ReadAll(got);
    EXPECT_EQ(got, "hello");
}

TEST(InternetRequest, SendTimeOutEndsAServerThatNeverAnswers)
{
    LoopbackServer server;
    server.Http().Get("/hang", [&](const httplib::Request&, httplib::Response& r) {
        server.Hang();
        r.set_content("late", "text/plain");
    });
    server.Start();
    Session s(server.Port(), L"GET", L"/hang");
    const DWORD timeout = 200;
    ASSERT_TRUE(InternetSetOptionW(s.request, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout));
    EXPECT_FALSE(HttpSendRequestW(s.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
    server.Release();
}

TEST(InternetRequest, ClosingFromAnotherThreadAbortsABlockedRead)
{
    LoopbackServer server;
    server.Http().Get("/slow", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content_provider(4096, "application/octet-stream",
                               [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                   if (offset == 0)
                                       return sink.write(std::string(1024, 'z').data(), 1024);
                                   server.Hang();
                                   return false;
                               });
    });
    server.Start();
    Session s(server.Port(), L"GET", L"/slow");
    ASSERT_TRUE(HttpSendRequestW(s.request, nullptr, 0, nullptr, 0));

    std::atomic<bool> firstPiece { false };
    std::atomic<bool> result { true };
    DWORD error = 0;
    std::thread reader([&] {
        char buffer[1024];
        for (;;) {
            DWORD read = 0;
            if (!InternetReadFile(s.request, buffer, sizeof buffer, &read)) {
                error = GetLastError();
                result = false;
                return;
            }
            if (read == 0)
                return;
            firstPiece = true;
        }
    });
    while (!firstPiece)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the reader is now blocked
    ASSERT_TRUE(InternetCloseHandle(s.request));
    s.request = nullptr;
    reader.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(error, ERROR_INTERNET_OPERATION_CANCELLED);
    server.Release();
}

TEST(InternetRequest, ClosedOrWrongHandlesFail)
{
    HINTERNET root = InternetOpenW(L"Horavista", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    DWORD read = 0;
    char byte = 0;
    EXPECT_FALSE(InternetReadFile(root, &byte, 1, &read));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    EXPECT_TRUE(InternetCloseHandle(root));
    EXPECT_FALSE(InternetCloseHandle(root));
    EXPECT_FALSE(InternetConnectW(root, L"host", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
}

TEST(InternetRequest, HttpsRefusesACertificateTheSystemDoesNotTrust)
{
    // A self-signed certificate for 127.0.0.1, made for this test.
    TempFolder folder;
    const std::string cert = folder.Path() + "cert.pem";
    const std::string key = folder.Path() + "key.pem";
    const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
                             " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " + key
                             + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    bool asked = false;
    server.Get("/secret", [&](const httplib::Request&, httplib::Response& r) {
        asked = true;
        r.set_content("x", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    HINTERNET root = InternetOpenW(L"Horavista", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectW(root, L"127.0.0.1", INTERNET_PORT(port), nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestW(connection, L"GET", L"/secret", nullptr, nullptr, nullptr,
                                         INTERNET_FLAG_SECURE, 0);
    EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_SEC_CERT_ERRORS);
    EXPECT_FALSE(asked);
    for (HINTERNET h : { request, connection, root })
        InternetCloseHandle(h);
    server.stop();
    serving.join();
}

TEST(InternetRequest, ARefusedConnectionFailsTheSend)
{
    Session s(ClosedPort(), L"GET", L"/");
    EXPECT_FALSE(HttpSendRequestW(s.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_CANNOT_CONNECT);
}

}
