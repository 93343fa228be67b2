#include "CDataDownload.h"

#include "CConnectionManager.h"
#include "CMemBuffer.h"
#include "DownloadMessages.h"
#include "Gunzip.h"
#include "Servers.h"

#include "platform/Files.h"
#include "platform/Module.h"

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

std::wstring Path(const std::wstring& relative)
{
    return Device::ProgramPath(relative.c_str());
}

std::wstring TempPath(const wchar_t* name)
{
    return Path(std::wstring(L"data/") + name + L".tmp");
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct Version {
    std::string text;
    std::uint32_t zone { 0 }; // the float's four stored bytes: compared as bytes
    std::uint32_t rule { 0 };
    float zoneValue { 0 };
    float ruleValue { 0 };
};

bool ReadVersion(const std::wstring& path, Version& version)
{
    CMemBuffer buffer;
    if (!buffer.load_buffer(path.c_str()))
        return false;
    version.text = buffer.read_string();
    version.zoneValue = buffer.read_float();
    version.ruleValue = buffer.read_float();
    std::memcpy(&version.zone, &version.zoneValue, 4);
    std::memcpy(&version.rule, &version.ruleValue, 4);
    return true;
}

}

CDataDownload::CDataDownload()
    : m_server(UpdateServer())
    , m_server2(UpdateServer2())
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
    if (IsRunning())
        return false;
    if (m_thread) {
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    m_window = window;
    m_stop = false;
    m_thread = CreateThread(nullptr, 0, DownloadThread, this, 0, nullptr);
    return m_thread != nullptr;
}

bool CDataDownload::IsRunning() const
{
    DWORD code = 0;
    return m_thread && GetExitCodeThread(m_thread, &code) && code == STILL_ACTIVE;
}

void CDataDownload::Stop()
{
    m_transfer.Cancel();
    m_stop = true;
    if (m_thread) {
        // The job ends soon once its transfer is cancelled; the wait handles its sent
        // messages meanwhile.
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
}

LRESULT CDataDownload::Notify(UINT message, WPARAM wParam)
{
    return m_window ? SendMessageW(m_window, message, wParam, 0) : 0;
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
    return InstallSet({ { kCurrency, L"data/currency.dat" } });
}

bool CDataDownload::DownloadData()
{
    if (!DownloadFile(kVersion, L"dat"))
        return false;
    unsigned flags = CheckVersion();
    if (flags & kNewRelease) {
        m_downloaded |= kNewRelease;
        flags &= ~kNewRelease;
    }
    if ((flags & kZoneData) && !m_stop) {
        // Both halves, or neither: the pair must come from one release.
        const bool zones = DownloadFile(kZones, L"zip");
        const bool cities = zones && !m_stop && DownloadFile(kCities, L"zip");
        if (zones && cities
            && InstallSet({ { kZones, L"data/TimezoneDB50_Z.dat" }, { kCities, L"data/TimezoneDB50_C.dat" } })) {
            m_downloaded |= kZoneData;
            flags &= ~kZoneData;
        }
    }
    // The rules alone: not after a failed database pair.
    if (flags == kRuleData && !m_stop) {
        if (DownloadFile(kRules, L"zip") && InstallSet({ { kRules, L"data/daylightRules50.dat" } })) {
            m_downloaded |= kRuleData;
            flags = 0;
        }
    }
    UpdateVersion(flags == 0);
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
        m_transfer.SetNotify(m_window, WM_DL_PROGRESS);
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

bool CDataDownload::InstallSet(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> files)
{
    struct Step {
        std::wstring target, fresh, old;
        bool hadOld { false };
    };
    std::vector<Step> steps;
    bool ok = true;
    for (const auto& [name, target] : files) {
        Step step { Path(target), Path(target) + L".new", Path(target) + L".old" };
        if (step.target.empty() || step.fresh.empty())
            return false;
        steps.push_back(step);
        ok = ok && GunzipFile(TempPath(name), step.fresh);
    }
    if (!ok) {
        for (const Step& step : steps)
            DeleteFileW(step.fresh.c_str());
        return false;
    }
    EnterCriticalSection(&m_lock);
    // Each target moves aside, then the new file takes its place; a failure puts back
    // every target already swapped.
    std::size_t done = 0;
    for (; done < steps.size(); ++done) {
        Step& step = steps[done];
        step.hadOld = Exists(step.target);
        if (step.hadOld && !MoveFileExW(step.target.c_str(), step.old.c_str(), MOVEFILE_REPLACE_EXISTING))
            break;
        if (!MoveFileExW(step.fresh.c_str(), step.target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            if (step.hadOld)
                MoveFileExW(step.old.c_str(), step.target.c_str(), MOVEFILE_REPLACE_EXISTING);
            break;
        }
    }
    const bool swapped = done == steps.size();
    for (std::size_t k = 0; k < done && !swapped; ++k) {
        Step& step = steps[k];
        if (step.hadOld)
            MoveFileExW(step.old.c_str(), step.target.c_str(), MOVEFILE_REPLACE_EXISTING);
        else
            DeleteFileW(step.target.c_str());
    }
    LeaveCriticalSection(&m_lock);
    for (const Step& step : steps) {
        DeleteFileW(step.fresh.c_str());
        DeleteFileW(step.old.c_str());
    }
    return swapped;
}

unsigned CDataDownload::CheckVersion()
{
    unsigned mask = 0;
    Version local;
    if (!ReadVersion(Path(L"data/version50.dat"), local))
        mask = kZoneData | kRuleData;
    Version remote;
    if (!ReadVersion(TempPath(kVersion), remote))
        return mask;
    m_newZoneVersion = remote.zoneValue;
    m_newRuleVersion = remote.ruleValue;
    if (mask == 0) {
        if (local.zone != remote.zone)
            mask |= kZoneData;
        if (local.rule != remote.rule)
            mask |= kRuleData;
    }
    // Byte-wise, a prefix first: "5.0" < "5.0a" < "5.1".
    if (local.text < remote.text)
        mask |= kNewRelease;
    return mask;
}

void CDataDownload::UpdateVersion(bool allDone)
{
    const std::wstring local = Path(L"data/version50.dat");
    if (!Exists(local)) {
        // Installing the server's file claims its releases: only when every set it
        // names was replaced, or the next job would skip what failed now.
        if (allDone) {
            CMemBuffer copy;
            if (copy.load_buffer(TempPath(kVersion).c_str()))
                copy.save_buffer(local.c_str(), int(copy.bufferSize()));
        }
        return;
    }
    CMemBuffer buffer;
    if (!buffer.load_buffer(local.c_str()))
        return;
    buffer.read_string();
    const unsigned downloaded = m_downloaded;
    if (downloaded & kZoneData)
        buffer.write_float(m_newZoneVersion);
    else
        buffer.read_float();
    if (downloaded & kRuleData)
        buffer.write_float(m_newRuleVersion);
    else
        buffer.read_float();
    if (downloaded & (kZoneData | kRuleData))
        buffer.save_buffer(local.c_str(), 0);
}

void CDataDownload::Cleanup()
{
    for (const wchar_t* name : { kCurrency, kVersion, kRules, kCities, kZones }) {
        const std::wstring temp = TempPath(name);
        if (!temp.empty())
            DeleteFileW(temp.c_str());
    }
}
