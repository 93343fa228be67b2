#include "CDataDownload.h"

#include "CConnectionManager.h"
#include "CMemBuffer.h"
#include "CurrencyRates.h"
#include "DownloadMessages.h"
#include "Gunzip.h"
#include "Servers.h"
#include "VersionFile.h"

#include "platform/Files.h"
#include "platform/Module.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Remote name -> installed file. The rates file keeps its canonical lower-case name.
constexpr const wchar_t* kCurrency = L"Currency";
constexpr const wchar_t* kVersion = L"version50";
constexpr const wchar_t* kZones = L"TimezoneDB50_Z";
constexpr const wchar_t* kCities = L"TimezoneDB50_C";
constexpr const wchar_t* kRules = L"daylightRules50";
constexpr const wchar_t* kTargets[] = { L"data/currency.dat", L"data/TimezoneDB50_Z.dat", L"data/TimezoneDB50_C.dat",
                                        L"data/daylightRules50.dat" };

// Where the job writes: the program folder's data/, or the user's when that is read-only.
std::wstring Path(const std::wstring& relative)
{
    return Device::UserFilePath(relative.c_str());
}

std::wstring TempPath(const wchar_t* name)
{
    return Path(std::wstring(L"data/") + name + L".tmp");
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What the next unpacked file may grow to: the limit, or what the disk has left.
std::uint64_t UnpackLimit()
{
    ULARGE_INTEGER available {};
    const std::wstring folder = Path(L"data/");
    if (!folder.empty() && GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr))
        return std::min(CDataDownload::kUnpackLimit, available.QuadPart);
    return CDataDownload::kUnpackLimit;
}

// A copy made before a pair is swapped, so a failed second rename can put the first back.
bool Backup(const std::wstring& from, const std::wstring& to)
{
    CMemBuffer buffer;
    return buffer.load_buffer(from.c_str()) && buffer.save_buffer(to.c_str(), int(buffer.bufferSize()));
}

}

CDataDownload::CDataDownload()
    : m_server(UpdateServer())
    , m_server2(UpdateServer2())
    , m_job(DownloadThread, CancelTransfer, this)
{
    InitializeCriticalSection(&m_lock);
}

CDataDownload::~CDataDownload()
{
    Stop();
    DeleteCriticalSection(&m_lock);
    Cleanup();
}

void CDataDownload::SetServers(const std::wstring& primary, const std::wstring& secondary)
{
    m_server = ServerBase(primary);
    m_server2 = ServerBase(secondary);
}

bool CDataDownload::Start(HWND window)
{
    return m_job.Start(window);
}

void CDataDownload::Stop()
{
    m_job.Stop();
}

void CDataDownload::CancelTransfer(void* self)
{
    static_cast<CDataDownload*>(self)->m_transfer.Cancel();
}

DWORD CDataDownload::DownloadThread(void* self)
{
    auto* me = static_cast<CDataDownload*>(self);
    CConnectionManager* connection = CSingleton<CConnectionManager>::InstancePtr();
    if (!connection || !connection->CreateInternetConnection(nullptr)) {
        me->Notify(WM_DL_NOCONNECTION);
        return 0;
    }
    bool result = false;
    switch (me->m_mode) {
    case eCurrency: result = me->DownloadCurrencyData(); break;
    case eData: result = me->DownloadData(); break;
    case eAll:
        me->DownloadCurrencyData();
        result = me->DownloadData();
        break;
    default: break;
    }
    connection->DisconnectInternetConnection();
    me->Notify(result ? WM_DL_COMPLETE : WM_DL_FAILED);
    return 0;
}

bool CDataDownload::DownloadCurrencyData()
{
    if (!DownloadFile(kCurrency, L"zip"))
        return false;
    return InstallSet(eCurrencySet, { { kCurrency, kTargets[0] } });
}

bool CDataDownload::DownloadData()
{
    if (!DownloadFile(kVersion, L"dat"))
        return false;
    unsigned flags = 0;
    if (!CheckVersion(flags))
        return false; // a damaged version file says nothing to trust
    if (flags & kNewRelease) {
        m_downloaded |= kNewRelease;
        flags &= ~kNewRelease;
    }
    unsigned replaced = 0;
    if ((flags & kZoneData) && !m_job.Stopping()) {
        // Both halves, or neither: the pair must come from one release.
        const bool zones = DownloadFile(kZones, L"zip");
        const bool cities = zones && !m_job.Stopping() && DownloadFile(kCities, L"zip");
        if (zones && cities && InstallSet(eZoneSet, { { kZones, kTargets[1] }, { kCities, kTargets[2] } })) {
            replaced |= kZoneData;
            flags &= ~kZoneData;
        }
    }
    // The rules alone: not after a failed database pair.
    if (flags == kRuleData && !m_job.Stopping()) {
        if (DownloadFile(kRules, L"zip") && InstallSet(eRuleSet, { { kRules, kTargets[3] } })) {
            replaced |= kRuleData;
            flags = 0;
        }
    }
    m_downloaded |= replaced;
    UpdateVersion(replaced, flags == 0);
    return flags == 0;
}

bool CDataDownload::DownloadFile(const wchar_t* name, const wchar_t* extension)
{
    const std::wstring path = std::wstring(L"/horavista/") + name + L"." + extension;
    const std::wstring label = std::wstring(name) + L"." + extension;
    const std::wstring temp = TempPath(name);
    if (temp.empty())
        return false;
    bool connected = false;
    for (const std::wstring* server : { &m_server, &m_server2 }) {
        m_transfer.SetNotify(m_job.Window(), WM_DL_PROGRESS);
        if (!m_transfer.SetSource((*server + path).c_str())) {
            Notify(WM_DL_NOCONNECTION);
            return false;
        }
        CConnectionManager* manager = CSingleton<CConnectionManager>::InstancePtr();
        if (m_transfer.ConnectToSource(manager ? static_cast<void*>(*manager) : nullptr)) {
            connected = true;
            break;
        }
    }
    if (!connected) {
        Notify(WM_DL_NOCONNECTION);
        return false;
    }
    Notify(WM_DL_CONNECTED);
    Notify(WM_DL_SIZE, WPARAM(m_transfer.SizeAvailable()));
    Notify(WM_DL_NAME, reinterpret_cast<WPARAM>(label.c_str()));
    if (m_transfer.DownloadToFile(temp.c_str())) {
        Notify(WM_DL_FILEDONE);
        return true;
    }
    Notify(WM_DL_FAILED);
    return false;
}

bool CDataDownload::InstallSet(eSet set, std::initializer_list<SetFile> files)
{
    struct Step {
        std::wstring target, fresh, old;
        bool hadOld { false };
    };
    std::vector<Step> steps;
    std::vector<std::wstring> unpacked;
    for (const SetFile& file : files) {
        Step step { Path(file.target), Path(file.target) + L".new", Path(file.target) + L".old" };
        if (step.target.empty())
            return false;
        steps.push_back(step);
    }
    const auto discard = [&] {
        for (const Step& step : steps) {
            DeleteFileW(step.fresh.c_str());
            DeleteFileW(step.old.c_str());
        }
    };
    bool ok = true;
    for (std::size_t k = 0; ok && k < steps.size(); ++k) {
        ok = GunzipFile(TempPath(files.begin()[k].name), steps[k].fresh, UnpackLimit(), &m_job.StopFlag());
        unpacked.push_back(steps[k].fresh);
    }
    if (!ok || m_job.Stopping() || !CheckSet(set, unpacked)) {
        discard();
        return false;
    }
    EnterCriticalSection(&m_lock);
    // A pair keeps a copy of each old file until both are in, to put the first back if the
    // second cannot follow.
    for (std::size_t k = 0; ok && steps.size() > 1 && k < steps.size(); ++k) {
        steps[k].hadOld = Exists(steps[k].target);
        ok = !steps[k].hadOld || Backup(steps[k].target, steps[k].old);
    }
    // Each new file is renamed over its target, which is atomic: at no moment is there no
    // file, whenever the program stops.
    std::size_t done = 0;
    while (ok && !m_job.Stopping() && done < steps.size()
           && MoveFileExW(steps[done].fresh.c_str(), steps[done].target.c_str(), MOVEFILE_REPLACE_EXISTING))
        ++done;
    const bool swapped = done == steps.size();
    for (std::size_t k = 0; k < done && !swapped; ++k) {
        if (steps[k].hadOld)
            MoveFileExW(steps[k].old.c_str(), steps[k].target.c_str(), MOVEFILE_REPLACE_EXISTING);
        else
            DeleteFileW(steps[k].target.c_str());
    }
    LeaveCriticalSection(&m_lock);
    discard();
    return swapped;
}

bool CDataDownload::CheckSet(eSet set, const std::vector<std::wstring>& unpacked) const
{
    switch (set) {
    case eCurrencySet: {
        CMemBuffer buffer;
        std::vector<CurrencyRate> rates;
        unsigned base = 0;
        return buffer.load_buffer(unpacked[0].c_str()) && ReadCurrencyRates(buffer, rates, base);
    }
    case eZoneSet: return m_zoneCheck && m_zoneCheck(unpacked[1], unpacked[0], {});
    case eRuleSet: return m_zoneCheck && m_zoneCheck({}, {}, unpacked[0]);
    }
    return false;
}

bool CDataDownload::CheckVersion(unsigned& flags)
{
    flags = 0;
    if (!ReadVersionFile(TempPath(kVersion), m_remote))
        return false;
    RetireStaleUserData();
    CVersionFile local;
    if (!ReadInstalledVersion(local)) {
        // Missing or damaged: both sets are due, and any text is newer than none.
        local = CVersionFile {};
        flags = kZoneData | kRuleData;
    } else {
        if (local.zone != m_remote.zone)
            flags |= kZoneData;
        if (local.rule != m_remote.rule)
            flags |= kRuleData;
    }
    // Byte-wise, a prefix first: "5.0" < "5.0a" < "5.1".
    if (local.text < m_remote.text)
        flags |= kNewRelease;
    return true;
}

void CDataDownload::UpdateVersion(unsigned replaced, bool allDone)
{
    const std::wstring path = Path(kVersionFileName);
    if (path.empty())
        return;
    CVersionFile local;
    if (!ReadInstalledVersion(local)) {
        // Taking the server's file claims its releases: only when every set it names was
        // replaced, or the next job would skip what failed now.
        if (allDone)
            WriteVersionFile(path, m_remote);
        return;
    }
    if (!(replaced & (kZoneData | kRuleData)))
        return;
    // The text stays ours: it names the program's release, not the data's.
    if (replaced & kZoneData)
        local.zone = m_remote.zone;
    if (replaced & kRuleData)
        local.rule = m_remote.rule;
    WriteVersionFile(path, local);
}

void CDataDownload::Cleanup()
{
    for (const wchar_t* name : { kCurrency, kVersion, kRules, kCities, kZones }) {
        const std::wstring temp = TempPath(name);
        if (!temp.empty())
            DeleteFileW(temp.c_str());
    }
    // What a job that ended with the program left beside the installed files.
    for (const wchar_t* target : kTargets) {
        const std::wstring path = Path(target);
        if (!path.empty()) {
            DeleteFileW((path + L".new").c_str());
            DeleteFileW((path + L".old").c_str());
        }
    }
}
