#pragma once
// The data-update page: what an update costs (a short note with a desktop or Wi-Fi
// connection, a cost warning without), a check that the data folder's volume has room for
// it, and on Run the progress page with the data job, then the result and the reload of the
// places the new data calls for. One run per opening; Done closes it afterwards.

#include "CPage.h"

#include <cstdint>
#include <string>

class CUpdateDlg final : public CPage {
public:
    // Bytes free to the program on the volume of `folder`; 0 when unknown.
    using FreeSpaceQuery = std::uint64_t (*)(const std::wstring& folder);
    static constexpr std::uint64_t kSpaceNeeded = 1u << 20;

    explicit CUpdateDlg(FreeSpaceQuery freeSpace = FolderFreeSpace);

    static std::uint64_t FolderFreeSpace(const std::wstring& folder);
    static bool EnoughSpace(std::uint64_t freeBytes) { return freeBytes >= kSpaceNeeded; }
    // The connection note appended to the prompt: a desktop connection or a connected Wi-Fi
    // adapter makes the download cheap.
    static UINT ConnectionNote();
    // The body after a run that ended well: what the job replaced (its DataDownloaded mask)
    // decides the text and the reload; the place list is resolved again here.
    static std::wstring ApplyResult(int mask);

    const std::wstring& Text() const { return m_text; }

private:
    void OnInit() override;
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RunUpdate();

    FreeSpaceQuery m_freeSpace;
    std::wstring m_text;
    bool m_ran { false };
};
