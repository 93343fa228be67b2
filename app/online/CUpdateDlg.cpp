/*
 * Shows the data update page. Its text joins a prompt with a note chosen from the connection
 * state. A message posted at opening checks free space where the data will go and closes the page
 * with ID_CANCEL when there is too little. ID_RUN runs the progress page for a data update at most
 * once, applies what was downloaded to the saved places, and swaps the menu for IDR_DONE. The
 * free-space query is a function passed in at construction and called with the target folder.
 */
#include "CUpdateDlg.h"

#include "CAppSettings.h"
#include "CMessagePage.h"
#include "CProgressDlg.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"
#include "ResourceIds.h"

#include "Scale.h"

#include "CDataDownload.h"

#include "platform/Files.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

namespace {

// Posted to itself at opening, so that the space warning shows inside the page's loop.
constexpr UINT kCheckSpace = WM_USER + 100;
// "System\State\Hardware" "WiFi": the adapter is connected.
constexpr DWORD kWiFiConnected = 0x10;

}

CUpdateDlg::CUpdateDlg(FreeSpaceQuery freeSpace) : CPage(IDR_UPDATE, IDS_DATA_UPDATE), m_freeSpace(freeSpace)
{
    SetBackCommand(ID_CANCEL);
}

std::uint64_t CUpdateDlg::FolderFreeSpace(const std::wstring& folder)
{
    ULARGE_INTEGER available {};
    // A failed query gives 0.
    return GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) ? available.QuadPart : 0;
}

UINT CUpdateDlg::ConnectionNote()
{
    const DWORD desktop = Device::RegistryDword(HKEY_LOCAL_MACHINE, L"System\\State\\Connections\\Desktop", L"Count", 0);
    const DWORD wifi = Device::RegistryDword(HKEY_LOCAL_MACHINE, L"System\\State\\Hardware", L"WiFi", 0);
    // Either a nonzero desktop connection count or the connected bit in the WiFi state picks the
    // large-download note: a WiFi value of 0x11 has the bit, 0x01 does not.
    return desktop != 0 || (wifi & kWiFiConnected) ? IDS_NOTE_LARGE_DOWNLOAD : IDS_NOTE_NO_DESKTOP;
}

void CUpdateDlg::OnInit()
{
    m_text = LoadText(IDS_CHECK_FOR_UPDATE) + LoadText(ConnectionNote());
    // Posting defers the check until after OnInit returns, so WindowProc handles it.
    PostMessageW(Handle(), kCheckSpace, 0, 0);
}

LRESULT CUpdateDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kCheckSpace)
        return CPage::WindowProc(message, wParam, lParam);
    // Where the update installs: the program folder's data/, or the user's when that is read-only.
    std::wstring folder = Device::UserFilePath(L"data/");
    // The trailing slash of "data/" is dropped before the folder is queried and shown in the
    // warning.
    if (!folder.empty() && folder.back() == L'/')
        folder.pop_back();
    if (!EnoughSpace(m_freeSpace(folder))) {
        CMessagePage warning(LoadText(IDS_NO_SPACE) + L" " + folder, false);
        warning.Run(Handle());
        // After the warning the page closes without running anything.
        End(ID_CANCEL);
    }
    return 0;
}

void CUpdateDlg::OnCommand(WORD command)
{
    switch (command) {
    case ID_RUN:
        // m_ran keeps a second ID_RUN from starting another download.
        if (!m_ran)
            RunUpdate();
        break;
    case IDOK:
    case IDCANCEL:
    case ID_DONE:
    case ID_CANCEL: End(command); break;
    default: break;
    }
}

void CUpdateDlg::RunUpdate()
{
    m_ran = true;
    {
        // progress lives only in this block, so its job is freed before the menu changes.
        CProgressDlg progress;
        progress.SetKind(CProgressDlg::eDataUpdate);
        if (progress.Run(Handle()) == ID_DONE) {
            const int mask = progress.Job()->DataDownloaded();
            // UpdateWindow paints the processing text at once, before ApplyResult runs. It is
            // skipped for a mask of 0 or one holding only the new-release bit.
            if (mask != 0 && mask != int(CDataDownload::kNewRelease)) {
                m_text = LoadText(IDS_PROCESSING);
                InvalidateRect(Handle(), nullptr, FALSE);
                UpdateWindow(Handle());
            }
            // Without ID_DONE, m_text keeps its earlier value, yet the menu still moves to
            // IDR_DONE.
            m_text = ApplyResult(mask);
        }
    } // the job is stopped and freed with its page
    SetMenu(IDR_DONE);
    InvalidateRect(Handle(), nullptr, FALSE);
}

std::wstring CUpdateDlg::ApplyResult(int mask)
{
    std::wstring text;
    const unsigned replaced = unsigned(mask) & (CDataDownload::kZoneData | CDataDownload::kRuleData);
    if (replaced) {
        // The wait cursor covers the place lookups and the save; the previous cursor is restored
        // afterwards.
        HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        CPlaceList& places = CAppSettings::Instance().Places();
        // A new database is loaded either way; finding places by name covers new rules too.
        if (replaced & CDataDownload::kZoneData)
            places.ResolveAllByName();
        else
            places.ResolveAll();
        // Saved after resolving, so the new results are kept.
        places.SavePlaces();
        SetCursor(previous);
        if (HWND frame = MainFrame())
            SendMessageW(frame, UM_REFRESHALL, kPlacesRefresh, 0);
        text = LoadText(IDS_DONE);
    } else {
        text = LoadText(IDS_NO_NEW_DATA);
    }
    // The new-release note is appended to whichever text was chosen: a mask with only that bit
    // gives the no-new-data text followed by it.
    if (unsigned(mask) & CDataDownload::kNewRelease)
        text += LoadText(IDS_NEW_VERSION);
    return text;
}

void CUpdateDlg::PaintBody(HDC dc, const RECT& body)
{
    CMessagePage::PaintText(dc, body, m_text, ScaleY(12));
}
