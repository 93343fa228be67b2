#pragma once
// Brings the downloadable data files up to date: the currency rates, and the time-zone
// data (the zone/city database pair and the daylight-rule file) guided by a small version
// file. One object runs one job on a thread of its own and reports every step to a window
// with the WM_DL_* messages (DownloadMessages.h).
//
// Each data set is fetched gzip-compressed into data/NAME.tmp (primary server, then the
// second server), unpacked to a temporary file, and replaces the installed file only when
// the whole stream decoded; the zone/city pair is replaced as a pair or not at all.
//
// The window thread calls SetMode, Start, Stop, DataDownloaded and the destructor.

#include "CDownloadFile.h"

#include "platform/Threads.h"
#include "platform/Windows.h"

#include <atomic>
#include <string>

class CDataDownload {
public:
    enum eMode { eCurrency = 0, eData = 1, eAll = 2 };

    // What DataDownloaded reports.
    static constexpr unsigned kZoneData = 1;   // the zone/city database pair was replaced
    static constexpr unsigned kRuleData = 2;   // the daylight-rule file was replaced
    static constexpr unsigned kNewRelease = 4; // the server's version text sorts after ours

    CDataDownload();
    ~CDataDownload(); // Stop, then the temporary files are removed
    CDataDownload(const CDataDownload&) = delete;
    CDataDownload& operator=(const CDataDownload&) = delete;

    // For the next Start; any value but the three modes makes the job fail at once.
    void SetMode(eMode mode) { m_mode = mode; }
    // Starts the job thread; false when it cannot start (or one already runs).
    bool Start(HWND window);
    // Cancels the transfer and joins the job thread. While it waits, the calling window
    // thread keeps handling the job's sent messages, so it never deadlocks with them.
    void Stop();
    // The mask of kZoneData, kRuleData, kNewRelease; read after WM_DL_COMPLETE.
    int DataDownloaded() const { return int(m_downloaded.load()); }
    // Whether the job thread is still at work.
    bool IsRunning() const;

    // For tools and tests: other servers (base URLs) and shorter waits.
    void SetServers(const std::wstring& primary, const std::wstring& secondary);
    void SetTimeouts(const CDownloadFile::Timeouts& timeouts) { m_transfer.SetTimeouts(timeouts); }

private:
    static DWORD DownloadThread(void* self);
    bool DownloadCurrencyData();
    bool DownloadData();
    bool DownloadFile(const wchar_t* name, const wchar_t* extension);
    // Unpacks each temporary file to a new file beside its target, then swaps all targets
    // in under the lock; on any failure no target changes.
    bool InstallSet(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> files);
    unsigned CheckVersion();
    void UpdateVersion(bool allDone);
    void Cleanup();
    LRESULT Notify(UINT message, WPARAM wParam = 0);

    HANDLE m_thread { nullptr };
    eMode m_mode { eAll };
    HWND m_window { nullptr };
    std::atomic<bool> m_stop { false };
    CRITICAL_SECTION m_lock {}; // held while installed data files are swapped
    std::atomic<unsigned> m_downloaded { 0 };
    float m_newZoneVersion { 0 };
    float m_newRuleVersion { 0 };
    std::wstring m_server;
    std::wstring m_server2;
    CDownloadFile m_transfer;
};
