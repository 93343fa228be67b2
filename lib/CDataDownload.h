#pragma once
// Brings the downloadable data files up to date: the currency rates, and the time-zone
// data (the zone/city database pair and the daylight-rule file) guided by a small version
// file. One object runs one job on a thread of its own and reports every step to a window
// with the WM_DL_* messages (DownloadMessages.h).
//
// Each data set is fetched gzip-compressed into data/NAME.tmp (primary server, then the
// second server), unpacked beside its target (at most kUnpackLimit bytes, and no more than
// the disk has free), read with the reader that will use it, and only then renamed over
// the installed file; the zone/city pair is replaced as a pair or not at all. A set that
// fails any step counts as a failure and keeps its number in the version file, so the
// next job fetches it again.
//
// The window thread calls SetMode, SetZoneDataCheck, Start, Stop, DataDownloaded and the
// destructor.

#include "CDownloadFile.h"
#include "CJobThread.h"
#include "VersionFile.h"

#include "platform/Threads.h"
#include "platform/Windows.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CDataDownload {
public:
    enum eMode { eCurrency = 0, eData = 1, eAll = 2 };

    // What DataDownloaded reports.
    static constexpr unsigned kZoneData = 1;   // the zone/city database pair was replaced
    static constexpr unsigned kRuleData = 2;   // the daylight-rule file was replaced
    static constexpr unsigned kNewRelease = 4; // the server's version text sorts after ours

    // The most a downloaded file may unpack to: 16 times the largest shipped file (the
    // city file, about 0.7 MB). A few kilobytes of gzip can stand for gigabytes.
    static constexpr std::uint64_t kUnpackLimit = 16ull << 20;

    // Reads unpacked time-zone files before they are installed: the zone/city pair (rule
    // path empty) or the rule file (the others empty). True when they are fit to install.
    using ZoneDataCheck = bool (*)(const std::wstring& cityFile, const std::wstring& zoneFile,
                                   const std::wstring& rulesFile);

    CDataDownload();
    ~CDataDownload(); // Stop and join, then the temporary files are removed
    CDataDownload(const CDataDownload&) = delete;
    CDataDownload& operator=(const CDataDownload&) = delete;

    // For the next Start; any value but the three modes makes the job fail at once.
    void SetMode(eMode mode) { m_mode = mode; }
    // The time model's reader (CheckZoneData); without one no time-zone data is installed.
    // The rates are read here.
    void SetZoneDataCheck(ZoneDataCheck check) { m_zoneCheck = check; }
    // Starts the job thread; false when it cannot start (or one already runs).
    bool Start(HWND window);
    // Cancels the transfer and any unpacking, and joins the job thread. While it waits,
    // the calling window thread keeps handling the job's sent messages. From inside the
    // handler of one of them it only signals (see CJobThread): nothing is installed after.
    void Stop();
    // The mask of kZoneData, kRuleData, kNewRelease; read after WM_DL_COMPLETE.
    int DataDownloaded() const { return int(m_downloaded.load()); }
    // Whether the job thread is still at work.
    bool IsRunning() const { return m_job.IsRunning(); }

    // For tools and tests: other servers (base URLs) and shorter waits.
    void SetServers(const std::wstring& primary, const std::wstring& secondary);
    void SetTimeouts(const CDownloadFile::Timeouts& timeouts) { m_transfer.SetTimeouts(timeouts); }

private:
    enum eSet { eCurrencySet, eZoneSet, eRuleSet };
    struct SetFile {
        const wchar_t* name;   // downloaded as data/NAME.tmp
        const wchar_t* target; // installed as this, relative to the program folder
    };

    static DWORD DownloadThread(void* self);
    static void CancelTransfer(void* self);
    bool DownloadCurrencyData();
    bool DownloadData();
    bool DownloadFile(const wchar_t* name, const wchar_t* extension);
    // Unpacks each downloaded file beside its target, reads the set, then renames each
    // over its target under the lock; on any failure or a stop no target changes.
    bool InstallSet(eSet set, std::initializer_list<SetFile> files);
    bool CheckSet(eSet set, const std::vector<std::wstring>& unpacked) const;
    // The sets due (kZoneData, kRuleData) and kNewRelease; false when the downloaded
    // version file is damaged.
    bool CheckVersion(unsigned& flags);
    void UpdateVersion(unsigned replaced, bool allDone);
    void Cleanup();
    LRESULT Notify(UINT message, WPARAM wParam = 0) { return m_job.Notify(message, wParam); }

    eMode m_mode { eAll };
    CRITICAL_SECTION m_lock {}; // held while installed data files are swapped
    std::atomic<unsigned> m_downloaded { 0 };
    CVersionFile m_remote; // the server's
    ZoneDataCheck m_zoneCheck { nullptr };
    std::wstring m_server;
    std::wstring m_server2;
    CDownloadFile m_transfer;
    CJobThread m_job; // last: joined before the members it uses go
};
