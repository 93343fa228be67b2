#pragma once
// HTTP servers on 127.0.0.1 for the network tests.
//
// LoopbackServer is an in-process HTTP server on a free port: add handlers to Http(),
// then Start(). A handler may Hang() until the test calls Release() (or at most ten
// seconds), so a server that never answers cannot stall the suite. RawServer answers one
// connection with fixed bytes, for responses no well-behaved server would send.

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& Http() { return m_server; }
    // Serves `files` (path -> body) with GET, counting requests per path; others get 404.
    void ServeFiles(std::map<std::string, std::string> files);
    void Start();
    int Port() const { return m_port; }
    // e.g. L"http://127.0.0.1:40123"
    std::wstring Base() const;
    // How often `path` was asked for.
    int Requests(const std::string& path);

    void Hang();
    void Release();

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port { 0 };
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_isReleased { false };
    std::map<std::string, std::string> m_files;
    std::map<std::string, int> m_requests;
};

class RawServer {
public:
    // Answers the first connection with `response` once the request's headers arrived,
    // then closes it.
    explicit RawServer(std::string response);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    int Port() const { return m_port; }
    std::wstring Base() const;

private:
    int m_listener { -1 };
    int m_port { 0 };
    std::thread m_thread;
};

// A port on 127.0.0.1 where nothing listens (connections are refused).
int ClosedPort();
