// Processes: last error, named mutexes across processes (a locked file per name), windows
// of other processes (a small socket service per process), and starting the browser.

#include "ShellInternal.h"

#include "Handles.h"

#include "platform/Module.h"
#include "platform/Process.h"
#include "platform/Errors.h"
#include "platform/Registry.h" // the device folder

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// The spawned opener is given this process's environment unchanged.
extern char** environ;

using namespace Device;

namespace Device {

// Closing the descriptor drops the flock this handle may hold, so the named mutex can be won by
// the next creator. Unnamed mutexes carry -1 and close nothing.
MutexObject::~MutexObject()
{
    if (fd >= 0)
        ::close(fd);
}

}

namespace {


// One socket per serving process lives here, named by its decimal process id. The folder is
// derived from DeviceFolder on every call, so a new device folder means a new run folder.
std::string RunFolder()
{
    return DeviceFolder() + "run/";
}

// Failure is ignored here. It shows up later, when open, bind or opendir on the path fails.
void MakeFolder(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

// A file name for any mutex name: letters and digits kept, every other byte as %XX.
std::string MutexFile(const WCHAR* name)
{
    std::string file;
    // The name is escaped as UTF-8 bytes, unsigned, so each byte passed to isalnum is in 0–255.
    for (unsigned char c : ToUtf8(name)) {
        // Example: "a/b c" becomes "a%2Fb%20c.lock". '/' and '.' are always escaped, so the file
        // stays inside the mutex folder.
        if (std::isalnum(c) || c == '-' || c == '_') {
            file += char(c);
        } else {
            // Room for '%', two hex digits and the terminator.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            file += escaped;
        }
    }
    return DeviceFolder() + "mutex/" + file + ".lock";
}

// ---- The window service: answers other processes' questions about this one's windows ----
//
// One request per connection, one line each way:
//   "find <class>\t<title>\t<title given 0|1>\n" → "<handle, hex>\n" (0: none)
//   "fore <handle, hex>\n"                     → "1\n" or "0\n"

constexpr int kTimeoutMs = 2000;

// Loops until every byte is written. A return of 0 or an error fails the whole send. MSG_NOSIGNAL
// turns a peer that has closed into an error instead of SIGPIPE.
bool SendAll(int fd, const std::string& text)
{
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// Reads one byte per recv, so nothing after the newline is consumed. The newline is not stored.
// The 2000 ms wait applies to each byte, not to the whole line. A line that reaches 4096 bytes
// without a newline fails.
bool ReadLine(int fd, std::string* line)
{
    line->clear();
    char c = 0;
    while (line->size() < 4096) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, kTimeoutMs) <= 0 || ::recv(fd, &c, 1, 0) != 1)
            return false;
        if (c == '\n')
            return true;
        line->push_back(c);
    }
    return false;
}

// Always returns at least one part, and empty parts are kept. "a\t\tb" gives {"a", "", "b"}, and
// "" gives {""}.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

// A "find" request needs exactly three tab-separated fields, so a class or title that contains a
// tab answers "0". Only "1" in the third field passes the title on; any other value passes null.
// The found handle is sent as hex, and 0 means none.
std::string Answer(const std::string& request)
{
    if (request.rfind("find ", 0) == 0) {
        const auto parts = Split(request.substr(5), '\t');
        if (parts.size() != 3)
            return "0";
        const std::wstring className = FromUtf8(parts[0]);
        const std::wstring title = FromUtf8(parts[1]);
        HWND found = FindLocalWindow(className.c_str(), parts[2] == "1" ? title.c_str() : nullptr);
        char hex[32];
        std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(found)));
        return hex;
    }
    if (request.rfind("fore ", 0) == 0) {
        // strtoull reads hex and gives 0 for text that is not hex. The reply is "1" only when the
        // handle names a window and bringing it forward succeeds. Any other verb answers "0".
        const auto handle = std::strtoull(request.c_str() + 5, nullptr, 16);
        HWND window = reinterpret_cast<HWND>(std::uintptr_t(handle));
        return IsWindow(window) && SetForegroundWindow(window) ? "1" : "0";
    }
    return "0";
}

// Listens on a Unix socket at m_path and answers one request per connection on its own thread. The
// pipe m_wake exists only to stop that thread. The object owns the thread, all three descriptors
// and the socket file.
class CWindowService {
public:
    explicit CWindowService(std::string path) : m_path(std::move(path)) {}
    // Writing to the wake pipe makes Serve's poll return so the thread ends. The join comes before
    // the descriptors are closed, so the thread never polls a closed descriptor. The socket file
    // is removed even when Start failed partway.
    ~CWindowService()
    {
        if (m_thread.joinable()) {
            const char wake = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &wake, 1);
            m_thread.join();
        }
        for (int fd : { m_listen, m_wake[0], m_wake[1] })
            if (fd >= 0)
                ::close(fd);
        ::unlink(m_path.c_str());
    }
    CWindowService(const CWindowService&) = delete;
    CWindowService& operator=(const CWindowService&) = delete;

    const std::string& Path() const { return m_path; }

    // sun_path must hold the path and its terminator, so a path of exactly sizeof(sun_path) bytes
    // is refused. On any failure the descriptors opened so far are left for the destructor. The
    // thread starts only after listen succeeds.
    bool Start()
    {
        sockaddr_un address {};
        if (m_path.size() >= sizeof(address.sun_path) || ::pipe2(m_wake, O_CLOEXEC) != 0)
            return false;
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listen < 0)
            return false;
        address.sun_family = AF_UNIX;
        // Copies the terminator too; the size check above guarantees it fits.
        std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
        ::unlink(m_path.c_str()); // a process of this id that ended without removing it
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_listen, 4) != 0)
            return false;
        m_thread = std::thread([this] { Serve(); });
        return true;
    }

private:
    // Handles clients one at a time on this thread, so a slow client delays the others by up to
    // the read timeout. An interrupted poll is retried. Any other poll error, or a readable wake
    // pipe, ends the thread.
    void Serve()
    {
        for (;;) {
            pollfd p[2] = { { m_listen, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (p[1].revents)
                return;
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::string request;
            if (ReadLine(client, &request))
                SendAll(client, Answer(request) + "\n");
            ::close(client);
        }
    }

    std::string m_path;
    // Stays -1 until Start creates the socket.
    int m_listen { -1 };
    // [0] is the read end polled by Serve; [1] is the write end used by the destructor.
    int m_wake[2] { -1, -1 };
    std::thread m_thread;
};

// Guards g_service, so at most one window service exists per process at a time.
std::mutex g_serviceLock;
std::unique_ptr<CWindowService> g_service;

// Serves this process's windows from the current device folder.
void StartWindowService()
{
    const std::string run = RunFolder();
    const std::string path = run + std::to_string(::getpid());
    std::lock_guard lock(g_serviceLock);
    if (g_service && g_service->Path() == path)
        return;
    g_service.reset();
    MakeFolder(run);
    auto service = std::make_unique<CWindowService>(path);
    if (service->Start())
        g_service = std::move(service);
}

// Asks process `pid`; false when it does not answer.
bool Ask(const std::string& pid, const std::string& request, std::string* reply)
{
    const std::string path = RunFolder() + pid;
    sockaddr_un address {};
    if (path.size() >= sizeof(address.sun_path))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (!ok && errno == ECONNREFUSED)
        ::unlink(path.c_str()); // its process is gone
    ok = ok && SendAll(fd, request + "\n") && ReadLine(fd, reply);
    ::close(fd);
    return ok;
}

// A window of another process: its process id above the 32 bits of its own handle there.
constexpr int kPidShift = 32;

}

namespace Device {

// `descriptor` is -1 for an unnamed mutex.
MutexObject::MutexObject(int descriptor) : HandleObject(Kind::Mutex), fd(descriptor) {}

// Any handle with a bit set at 32 or above counts as remote. Example: pid 317 and handle 0x2a pack
// into (317 << 32) | 0x2a.
bool IsRemoteWindow(HWND window)
{
    return (reinterpret_cast<std::uintptr_t>(window) >> kPidShift) != 0;
}

// Asks every all-digit entry of the run folder except this process, in directory order. The first
// process that answers with a usable handle wins. A null class is sent as empty text. A null title
// sends flag 0, so the other side gets a null title. Processes that do not answer are skipped.
HWND FindRemoteWindow(const WCHAR* className, const WCHAR* windowName)
{
    DIR* dir = ::opendir(RunFolder().c_str());
    if (!dir)
        return nullptr;
    std::vector<std::string> pids;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name != std::to_string(::getpid()))
            pids.push_back(name);
    }
    ::closedir(dir);
    const std::string request = "find " + ToUtf8(className ? className : L"") + "\t" + ToUtf8(windowName ? windowName : L"")
        + "\t" + (windowName ? "1" : "0");
    for (const std::string& pid : pids) {
        std::string reply;
        if (!Ask(pid, request, &reply))
            continue;
        const auto handle = std::strtoull(reply.c_str(), nullptr, 16);
        // A handle of 0, or one with bits at 32 or above, is skipped, because it would collide
        // with the pid bits.
        if (handle && handle < (1ull << kPidShift))
            return reinterpret_cast<HWND>((std::uintptr_t(std::stoul(pid)) << kPidShift) | std::uintptr_t(handle));
    }
    return nullptr;
}

// Splits the packed handle. For (317 << 32) | 0x2a it asks process "317" with "fore 2a". TRUE only
// when that process replies "1".
BOOL RemoteSetForeground(HWND window)
{
    const auto value = reinterpret_cast<std::uintptr_t>(window);
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(value & 0xFFFFFFFFu));
    std::string reply;
    return Ask(std::to_string(value >> kPidShift), std::string("fore ") + hex, &reply) && reply == "1";
}

}

// Only the name, and none of the other arguments, decides the outcome. An unnamed mutex gets a
// handle with no file and never reports ERROR_ALREADY_EXISTS. A named one opens, or creates, its
// lock file. If that open fails, the result is null with ERROR_ACCESS_DENIED.
HANDLE CreateMutexW(void*, BOOL, const WCHAR* name)
{
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return new MutexObject(-1);
    }
    MakeFolder(DeviceFolder() + "mutex");
    const int fd = ::open(MutexFile(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // The first handle holds the lock for as long as it lives; later ones find it held.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A valid handle is still returned. The caller learns from the last error that another
        // handle holds the lock.
        SetLastError(ERROR_ALREADY_EXISTS);
        return new MutexObject(fd);
    }
    // Winning the lock also starts this process's window service, so other processes that find the
    // mutex held can look up its windows.
    StartWindowService();
    SetLastError(ERROR_SUCCESS);
    return new MutexObject(fd);
}

namespace {

// The started openers that have not been reaped yet; collected without waiting.
std::mutex g_childLock;
// Each pid spawned by CreateProcessW stays here until waitpid reports it, and only under
// g_childLock.
std::vector<pid_t> g_children;

// With WNOHANG, waitpid returns 0 while the child still runs, so the pid is kept. A reaped child
// (the pid) or an error (-1) removes it. This runs on each CreateProcessW, so ended openers are
// collected at the next call.
void ReapChildren()
{
    std::lock_guard lock(g_childLock);
    std::erase_if(g_children, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Compares only the file name after the last '/' or '\\', lowercased, so the directory and the
// letter case don't matter. A null application is not the browser.
bool IsBrowser(const WCHAR* application)
{
    if (!application)
        return false;
    std::wstring name = application;
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name = name.substr(slash + 1);
    for (wchar_t& c : name)
        c = wchar_t(std::towlower(wint_t(c)));
    return name == L"iexplore.exe";
}

}

// Only the browser can be started; any other application fails with ERROR_FILE_NOT_FOUND. The
// command line is passed to an opener program as one address argument. The remaining arguments are
// ignored.
BOOL CreateProcessW(const WCHAR* application, WCHAR* commandLine, void*, void*, BOOL, DWORD, void*, const WCHAR*, void*,
                    PROCESS_INFORMATION* info)
{
    ReapChildren();
    if (!IsBrowser(application)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // An environment variable can name another opener; set but empty counts as unset.
    const char* chosen = std::getenv("HORAVISTA_BROWSER");
    const std::string opener = chosen && *chosen ? chosen : "xdg-open";
    const std::string address = ToUtf8(commandLine ? commandLine : L"");
    // The address is one argument of its own: no shell ever reads it.
    std::vector<char*> argv { const_cast<char*>(opener.c_str()) };
    // With no address, the opener runs with no argument.
    if (!address.empty())
        argv.push_back(const_cast<char*>(address.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for the opener. The child is not waited for here; ReapChildren
    // collects it later.
    if (::posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    {
        std::lock_guard lock(g_childLock);
        g_children.push_back(pid);
    }
    // No process or thread handle is given back, only the opener's pid as the process id, with
    // thread id 0.
    if (info)
        *info = PROCESS_INFORMATION { nullptr, nullptr, DWORD(pid), 0 };
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
