/*
 * Fetches one URL by running the blocking network work on a helper thread while the calling thread
 * waits for it. StartWorker and WorkerDone keep a count of live helpers under m_lock, and Cancel
 * waits on m_idle until that count is zero. Connect stores each network handle through Keep, so a
 * connect timeout or Cancel can close it from another thread through Disconnect and make the
 * blocked call fail. A download needs a successful ConnectToSource first, because ReadBody reads
 * from the request left in m_request.
 */
#include "CDownloadFile.h"

#include "SpeedFloor.h"
#include "Utf8.h"

#include "platform/Connection.h"
#include "platform/Files.h"

#include <cstring>

namespace {
// Size of each read, and so how often DownloadToFile posts progress.
constexpr DWORD kPiece = 1024;
constexpr std::size_t kPartLimit = 1024; // characters of the host, and of the path
}

CDownloadFile::CDownloadFile() = default;

CDownloadFile::~CDownloadFile()
{
    Cancel();
}

bool CDownloadFile::SetSource(const WCHAR* url)
{
    return SplitUrl(url, kPartLimit, kPartLimit, m_source);
}

void CDownloadFile::SetNotify(HWND window, UINT message)
{
    m_notifyWindow = window;
    m_notifyMessage = message;
}

// The count rises under the same lock that checks m_cancelled, before the thread exists, so Cancel
// either refuses this worker or waits for it; a worker that cannot be created gives its count back
// through WorkerDone.
HANDLE CDownloadFile::StartWorker(LPTHREAD_START_ROUTINE body)
{
    {
        std::lock_guard lock(m_lock);
        if (m_cancelled)
            return nullptr;
        ++m_workers;
    }
    HANDLE thread = CreateThread(nullptr, 0, body, this, 0, nullptr);
    if (!thread)
        WorkerDone();
    return thread;
}

// The worker's last touch of this object.
void CDownloadFile::WorkerDone()
{
    std::lock_guard lock(m_lock);
    --m_workers;
    m_idle.notify_all();
}

bool CDownloadFile::ConnectToSource(void* connection)
{
    m_connectResult = false;
    m_sizeAvailable = 0;
    m_connection = connection;
    {
        std::lock_guard lock(m_lock);
        // Cleared so that handles from a new attempt are kept after an earlier attempt timed out.
        m_abandoned = false;
    }
    HANDLE thread = StartWorker(ConnectThread);
    if (!thread)
        return false;
    bool result = false;
    if (WaitForSingleObject(thread, m_timeouts.connect) == WAIT_OBJECT_0) {
        result = m_connectResult;
    } else {
        // Closing the handles ends the attempt at once; then the thread is joined.
        {
            std::lock_guard lock(m_lock);
            // Set before Disconnect so any handle the thread opens afterwards is closed by Keep
            // instead of being stored.
            m_abandoned = true;
        }
        Disconnect();
        WaitForSingleObject(thread, INFINITE);
    }
    CloseHandle(thread);
    return result && !m_cancelled;
}

DWORD CDownloadFile::ConnectThread(void* self)
{
    auto* me = static_cast<CDownloadFile*>(self);
    me->m_connectResult = me->Connect();
    me->WorkerDone();
    return 0;
}

bool CDownloadFile::Keep(HINTERNET& field, HINTERNET handle)
{
    if (!handle)
        return false;
    std::lock_guard lock(m_lock);
    // After a cancel or a timed-out connect, a handle that was just opened is closed here, because
    // Disconnect may already have run and would never see it.
    if (m_cancelled || m_abandoned) {
        InternetCloseHandle(handle);
        return false;
    }
    field = handle;
    return true;
}

void CDownloadFile::Disconnect()
{
    std::lock_guard lock(m_lock);
    // Closed from request to session, children before their parents, and nulled so a second call
    // does nothing.
    for (HINTERNET* handle : { &m_request, &m_server, &m_root }) {
        if (*handle)
            InternetCloseHandle(*handle);
        *handle = nullptr;
    }
}

bool CDownloadFile::Connect()
{
    Disconnect();
    // The proxy provider names a proxy, says there is none to ask (connect directly), or
    // fails (use the system's setting).
    PROXY_CONFIG proxy {};
    const HRESULT asked = ConnMgrProviderMessage(m_connection, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0,
                                                 reinterpret_cast<BYTE*>(&proxy), sizeof proxy);
    DWORD access = INTERNET_OPEN_TYPE_PRECONFIG;
    const WCHAR* proxyName = nullptr;
    if (SUCCEEDED(asked)) {
        access = INTERNET_OPEN_TYPE_PROXY;
        proxyName = proxy.szProxyServer;
    } else if (asked == E_NOINTERFACE) {
        access = INTERNET_OPEN_TYPE_DIRECT;
    }
    const HINTERNET root = InternetOpenW(L"Horavista", access, proxyName, nullptr, 0);
    if (!Keep(m_root, root))
        return false;
    // The URL's own port: the default of its scheme (80, or 443 for HTTPS) unless it names one.
    const HINTERNET server = InternetConnectW(root, m_source.host.c_str(), m_source.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!Keep(m_server, server))
        return false;
    // Certificates are always verified: no flag here relaxes that.
    DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE;
    if (m_source.Secure())
        flags |= INTERNET_FLAG_SECURE;
    const HINTERNET request = HttpOpenRequestW(server, L"GET", m_source.path.c_str(), L"HTTP/1.1", nullptr, nullptr, flags, 0);
    if (!Keep(m_request, request))
        return false;
    const DWORD sendTimeout = m_timeouts.send;
    InternetSetOptionW(request, INTERNET_OPTION_SEND_TIMEOUT, &sendTimeout, sizeof sendTimeout);
    // m_cancelled is checked after each blocking step so that a cancel landing between calls ends
    // the connect.
    if (!HttpSendRequestW(request, nullptr, 0, nullptr, 0) || m_cancelled)
        return false;
    DWORD status = 0;
    DWORD size = sizeof status;
    // Only a status from 200 to 299 succeeds; a 404, for example, returns false.
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)
        || m_cancelled || status < 200 || status > 299)
        return false;
    DWORD length = 0;
    size = sizeof length;
    // A response without Content-Length leaves m_sizeAvailable at 0, which ReadBody takes as no
    // length limit.
    if (HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
        m_sizeAvailable = length;
    return true;
}

bool CDownloadFile::DownloadToFile(const WCHAR* path)
{
    if (!path || std::wcslen(path) >= MAX_PATH)
        return false;
    m_targetPath = path;
    return RunDownload(eToFile);
}

bool CDownloadFile::DownloadToBuffer(std::string& bytes)
{
    m_targetBytes = &bytes;
    const bool ok = RunDownload(eToBuffer);
    m_targetBytes = nullptr;
    return ok;
}

bool CDownloadFile::DownloadToBuffer(std::wstring& text)
{
    // Bytes go to a local string first; all of them, also after a failed download, are decoded
    // into text.
    std::string bytes;
    m_targetBytes = &bytes;
    const bool ok = RunDownload(eToBuffer);
    m_targetBytes = nullptr;
    CUtf8Decoder decoder;
    decoder.Append(bytes.data(), bytes.size(), text);
    decoder.Finish(text);
    return ok;
}

// Runs the download thread for the target already stored and waits for it.
bool CDownloadFile::RunDownload(eKind kind)
{
    m_kind = kind;
    m_downloadResult = false;
    HANDLE thread = StartWorker(DownloadThread);
    if (!thread)
        return false;
    // No timeout here: a stalled body is ended by the low-speed limit or by Cancel.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return m_downloadResult && !m_cancelled;
}

DWORD CDownloadFile::DownloadThread(void* self)
{
    auto* me = static_cast<CDownloadFile*>(self);
    me->m_downloadResult = me->m_kind == eToFile ? me->DownloadToFileWorker() : me->DownloadToBufferWorker();
    me->WorkerDone();
    return 0;
}

// Reads the body in pieces of up to 1024 bytes into `sink(bytes, count, total)` until the
// end. Fails on a failed read, a cancel, a body below the low-speed limit, or more bytes
// than the cap or the Content-Length.
template<typename Sink>
bool CDownloadFile::ReadBody(Sink sink)
{
    HINTERNET request = nullptr;
    {
        std::lock_guard lock(m_lock);
        // Copied under the lock because Disconnect may null the field from another thread; null
        // here means no connect left a request.
        request = m_request;
    }
    if (!request || m_sizeAvailable > m_sizeCap)
        return false;
    char piece[kPiece];
    unsigned long total = 0;
    CSpeedFloor floor(m_timeouts.lowSpeedBytes, m_timeouts.lowSpeedWindow);
    for (;;) {
        DWORD read = 0;
        if (!floor.BeforeRead(request) || !InternetReadFile(request, piece, kPiece, &read))
            return false;
        // A zero-byte read is the end of the body, the only way this loop succeeds.
        if (read == 0)
            return true;
        if (m_cancelled)
            return false;
        floor.Received(read);
        total += read;
        // With a Content-Length of 5000, a server sending 5120 bytes fails at the piece that lifts
        // total past 5000; a length of 0 checks only the cap.
        if (total > m_sizeCap || (m_sizeAvailable && total > m_sizeAvailable))
            return false;
        if (!sink(piece, read, total))
            return false;
    }
}

bool CDownloadFile::DownloadToFileWorker()
{
    // No sharing while written, and an existing file is truncated; a failed download leaves what
    // was written so far.
    HANDLE file = CreateFileW(m_targetPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    {
        std::lock_guard lock(m_lock);
        // Published under the lock so Cancel, which closes m_file if still set once the workers
        // have ended, sees it.
        m_file = file;
    }
    const bool ok = ReadBody([&](const char* bytes, DWORD count, unsigned long total) {
        DWORD written = 0;
        if (!WriteFile(file, bytes, count, &written, nullptr) || written != count)
            return false;
        if (m_notifyWindow)
            PostMessageW(m_notifyWindow, m_notifyMessage, WPARAM(total), 0);
        return true;
    });
    std::lock_guard lock(m_lock);
    CloseHandle(m_file);
    m_file = nullptr;
    return ok;
}

bool CDownloadFile::DownloadToBufferWorker()
{
    std::string& bytes = *m_targetBytes;
    // Reserves room only for a known length within the cap, on top of what the string already
    // holds.
    if (m_sizeAvailable && m_sizeAvailable <= m_sizeCap)
        bytes.reserve(bytes.size() + m_sizeAvailable);
    return ReadBody([&](const char* piece, DWORD count, unsigned long) {
        bytes.append(piece, count);
        return true;
    });
}

void CDownloadFile::Cancel()
{
    // Set first so StartWorker and Keep refuse new threads and handles while the existing ones are
    // closed.
    m_cancelled = true;
    Disconnect();
    std::unique_lock lock(m_lock);
    // Every blocking call fails once its handle is closed, so this wait is short.
    m_idle.wait(lock, [this] { return m_workers == 0; });
    if (m_file) {
        CloseHandle(m_file);
        m_file = nullptr;
    }
}
