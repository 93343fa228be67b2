#pragma once
// Fetches one HTTP or HTTPS URL with a GET request, into a file, a byte string or a wide
// string.
//
// Calling order: SetNotify (optional), SetSource, ConnectToSource, SizeAvailable
// (optional), then DownloadToFile or DownloadToBuffer; the object may go on to the next
// URL. These calls block the calling thread (a worker of the data job or the weather
// service) while a thread of their own connects or reads.
//
// Cancel may come from any thread: it closes the network handles, so a blocked send or
// read fails at once, and returns when this object's threads have ended. No thread is
// ever killed. Once cancelled, the object fails every later call.

#include "Url.h"

#include "platform/Internet.h"
#include "platform/Threads.h"
#include "platform/Windows.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

class CDownloadFile {
public:
    struct Timeouts {
        DWORD connect { 60000 }; // a connection attempt is abandoned after this
        DWORD send { 20000 };    // sending the request and receiving the response's headers
        // The slowest body accepted: fewer than `lowSpeedBytes` in `lowSpeedWindow` ms
        // fails the download, so a trickling server cannot hold it for ever.
        DWORD lowSpeedBytes { 1024 };
        DWORD lowSpeedWindow { 30000 };
    };
    // Longest body accepted; a larger one fails the download.
    static constexpr unsigned long kSizeCap = 64ul << 20;

    CDownloadFile();
    ~CDownloadFile(); // Cancel
    CDownloadFile(const CDownloadFile&) = delete;
    CDownloadFile& operator=(const CDownloadFile&) = delete;

    // Splits the URL into scheme, host, port and path with query (each at most 1024
    // characters). False when it does not split. HTTPS verifies the server's certificate.
    bool SetSource(const WCHAR* url);
    // Where DownloadToFile posts progress: wParam the bytes received so far.
    void SetNotify(HWND window, UINT message);
    // Sends the request; true when the server answered 2xx. `connection` is the
    // connection manager's handle (for proxy discovery).
    bool ConnectToSource(void* connection);
    // The response's Content-Length from the last connect, 0 when absent.
    unsigned long SizeAvailable() const { return m_sizeAvailable; }
    // Copies the body into a new file at `path` (replacing one), posting progress after
    // every read of up to 1024 bytes. False on a failed or cut read, a body over the
    // cap or longer than its Content-Length, one slower than the low-speed limit, or a
    // cancel.
    bool DownloadToFile(const WCHAR* path);
    // Appends the body's bytes to `bytes`; fails as DownloadToFile does.
    bool DownloadToBuffer(std::string& bytes);
    // Appends the body, decoded from UTF-8, to `text`.
    bool DownloadToBuffer(std::wstring& text);
    void Cancel();

    // For tools and tests: shorter waits, a smaller cap.
    void SetTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }
    void SetSizeCap(unsigned long bytes) { m_sizeCap = bytes; }

private:
    enum eKind { eToFile = 1, eToBuffer = 2 };

    bool Connect();
    void Disconnect();
    bool Keep(HINTERNET& field, HINTERNET handle);
    // Runs `body` on a thread of its own; null when cancelled or when it cannot start.
    HANDLE StartWorker(LPTHREAD_START_ROUTINE body);
    void WorkerDone();
    static DWORD ConnectThread(void* self);
    static DWORD DownloadThread(void* self);
    template<typename Sink>
    bool ReadBody(Sink sink);
    bool DownloadToFileWorker();
    bool DownloadToBufferWorker();
    bool RunDownload(eKind kind);

    // Guards the handles and the worker count; m_idle signals the count reaching 0.
    std::mutex m_lock;
    std::condition_variable m_idle;
    int m_workers { 0 };
    bool m_abandoned { false }; // the connect attempt timed out: keep no new handle
    HINTERNET m_request { nullptr };
    HINTERNET m_root { nullptr };
    HINTERNET m_server { nullptr };
    HANDLE m_file { nullptr };

    void* m_connection { nullptr };
    CUrlParts m_source;
    UINT m_notifyMessage { 0 };
    HWND m_notifyWindow { nullptr };
    std::atomic<bool> m_cancelled { false };
    bool m_connectResult { false };
    bool m_downloadResult { false };
    unsigned long m_sizeAvailable { 0 };
    eKind m_kind { eToFile };
    std::wstring m_targetPath;
    std::string* m_targetBytes { nullptr };
    Timeouts m_timeouts;
    unsigned long m_sizeCap { kSizeCap };
};
