/*
 * Runs the test HTTP servers on the loopback address. LoopbackServer runs an httplib server on a
 * background thread, with one mutex guarding the served files, the request counts and the release
 * flag that Hang waits on. RawServer accepts a single connection on its own thread and writes
 * fixed bytes. ClosedPort finds a port with no listener.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

constexpr auto kLongestHang = std::chrono::seconds(10);

std::wstring BaseOf(int port)
{
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    return std::wstring(base.begin(), base.end());
}

// A listening socket on 127.0.0.1 and a free port.
int Listen(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Binding port 0 lets the system pick a free port, which getsockname reads back; any failure
    // throws.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 4) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port = ntohs(address.sin_port);
    return fd;
}

}

LoopbackServer::~LoopbackServer()
{
    // Release comes before stop, so a handler blocked in Hang wakes and returns and the server
    // thread can finish and be joined.
    Release();
    m_server.stop();
    if (m_thread.joinable())
        m_thread.join();
}

void LoopbackServer::ServeFiles(std::map<std::string, std::string> files)
{
    m_files = std::move(files);
    m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(m_lock);
        ++m_requests[request.path];
        auto it = m_files.find(request.path);
        if (it == m_files.end()) {
            response.status = 404;
            return;
        }
        response.set_content(it->second, "application/octet-stream");
    });
}

void LoopbackServer::Start()
{
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("cannot bind the loopback server");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Waits at most 500 polls of 2 ms for the server to run, so requests made right after Start
    // are not refused; it returns either way.
    for (int i = 0; i < 500 && !m_server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::wstring LoopbackServer::Base() const
{
    return BaseOf(m_port);
}

int LoopbackServer::Requests(const std::string& path)
{
    std::lock_guard lock(m_lock);
    return m_requests[path];
}

void LoopbackServer::Hang()
{
    std::unique_lock lock(m_lock);
    // Returns once Release has been called, or after kLongestHang; the flag is never reset, so
    // after one Release every later Hang returns at once.
    m_released.wait_for(lock, kLongestHang, [this] { return m_isReleased; });
}

void LoopbackServer::Release()
{
    std::lock_guard lock(m_lock);
    m_isReleased = true;
    m_released.notify_all();
}

RawServer::RawServer(std::string response)
{
    m_listener = Listen(m_port);
    m_thread = std::thread([this, response = std::move(response)] {
        pollfd waiting { m_listener, POLLIN, 0 };
        // Each wait gives up after ten seconds; headers are read up to the blank line that ends
        // them, and the response is sent even if reading stopped early.
        if (poll(&waiting, 1, 10000) != 1)
            return;
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd readable { client, POLLIN, 0 };
            if (poll(&readable, 1, 10000) != 1)
                break;
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, std::size_t(got));
        }
        send(client, response.data(), response.size(), MSG_NOSIGNAL);
        shutdown(client, SHUT_RDWR);
        close(client);
    });
}

RawServer::~RawServer()
{
    // Shutting down the listener wakes a poll still waiting on it, so the thread can be joined
    // before the socket is closed.
    shutdown(m_listener, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    close(m_listener);
}

std::wstring RawServer::Base() const
{
    return BaseOf(m_port);
}

int ClosedPort()
{
    int port = 0;
    const int fd = Listen(port);
    // Once the socket is closed, nothing listens on that port, so connections to it are refused.
    close(fd);
    return port;
}
