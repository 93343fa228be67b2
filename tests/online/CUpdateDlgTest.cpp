// The data-update page: the cost note, the free-space check, and what a run's result shows
// and reloads.

#include "CUpdateDlg.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "CDataDownload.h"

#include "online/OnlineFixture.h"

#include "platform/Display.h"
#include "platform/Module.h"

namespace {

// One German city is written before the shell opens. FirstCity reads it back through the settings,
// including after ApplyResult has reloaded the data.
struct UpdatePage : OnlineFixture {
    void SetUp() override
    {
        OnlineFixture::SetUp();
        WritePlaces(Places(City(kGermany, 0)));
        OpenShell();
    }
    static const CCityPlace& FirstCity()
    {
        return static_cast<const CCityPlace&>(*CAppSettings::Instance().Places().GetPlace(0));
    }
};

// A desktop count above zero, or a WiFi value of 0x10, gives the large-download note. The 0x0F row
// shows that the lower bits alone do not count as connected.
TEST_F(UpdatePage, TheNoteFollowsTheConnection)
{
    struct Row {
        DWORD desktop;
        DWORD wifi;
        UINT note;
    };
    const Row rows[] = {
        { 0, 0, IDS_NOTE_NO_DESKTOP },
        { 1, 0, IDS_NOTE_LARGE_DOWNLOAD },
        { 0, 0x10, IDS_NOTE_LARGE_DOWNLOAD },
        { 0, 0x0F, IDS_NOTE_NO_DESKTOP }, // powered, not connected
    };
    for (const Row& row : rows) {
        Device::RegistrySetDword(HKEY_LOCAL_MACHINE, L"System\\State\\Connections\\Desktop", L"Count", row.desktop);
        Device::RegistrySetDword(HKEY_LOCAL_MACHINE, L"System\\State\\Hardware", L"WiFi", row.wifi);
        EXPECT_EQ(CUpdateDlg::ConnectionNote(), row.note) << row.desktop << " " << row.wifi;
    }
}

// The threshold is 1048576 bytes: one byte less fails. 4 GiB plus 512 KiB must count in full
// rather than as the 512 KiB it would be if cut to 32 bits.
TEST_F(UpdatePage, OneMegabyteFreeIsEnoughAndLargeVolumesCountInFull)
{
    EXPECT_FALSE(CUpdateDlg::EnoughSpace(1'048'575));
    EXPECT_TRUE(CUpdateDlg::EnoughSpace(1'048'576));
    EXPECT_TRUE(CUpdateDlg::EnoughSpace((4ull << 30) + 512 * 1024)); // 512 KiB in 32 bits
    // The real data folder is queried too, so FolderFreeSpace reports a nonzero size on the host.
    EXPECT_GT(CUpdateDlg::FolderFreeSpace(Device::ProgramPath(L"data")), 0u);
}

TEST_F(UpdatePage, WithoutRoomItWarnsWithTheFolderAndCloses)
{
    // The unary plus makes the captureless lambda a plain function pointer. It reports one byte
    // below the threshold, so the page warns instead of offering the update.
    CUpdateDlg page(+[](const std::wstring&) -> std::uint64_t { return 1'048'575; });
    std::vector<Device::DrawnText> warning;
    bool warned = false;
    // The warning opens as soon as the page's loop runs.
    owner.Later([&] {
        InNextPage([&] {
            warning = Drawn([] { InvalidateRect(Device::ModalPage(), nullptr, FALSE); });
            SoftKey(1);
        }, &warned);
    });
    // The page's own step does nothing, because the page closes itself after the warning.
    const INT_PTR result = RunPage(page, [] {});
    EXPECT_TRUE(warned);
    EXPECT_TRUE(Has(warning, LoadText(IDS_NO_SPACE) + L" " + Device::ProgramPath(L"data"))) << warning.size();
    EXPECT_EQ(result, ID_CANCEL);
}

TEST_F(UpdatePage, TheResultShowsWhatChanged)
{
    // ApplyResult turns the flag bits into the result text. No flags means no new data, and
    // kNewRelease appends the new-version text. Rule data alongside a release turns the first part
    // into done.
    EXPECT_EQ(CUpdateDlg::ApplyResult(0), LoadText(IDS_NO_NEW_DATA));
    EXPECT_EQ(CUpdateDlg::ApplyResult(int(CDataDownload::kNewRelease)),
              LoadText(IDS_NO_NEW_DATA) + LoadText(IDS_NEW_VERSION));
    EXPECT_EQ(CUpdateDlg::ApplyResult(int(CDataDownload::kRuleData | CDataDownload::kNewRelease)),
              LoadText(IDS_DONE) + LoadText(IDS_NEW_VERSION));
}

// A new database holds a city before Berlin: found by name, the place stays Berlin at its
// new index. New rules alone reach the places' daylight periods.
TEST_F(UpdatePage, ANewDatabaseIsResolvedByNameAndNewRulesAreApplied)
{
    CTimeZoneDBWriter world = FixtureWorld();
    // After this rewrite Berlin is expected at index 1, so the stored place must be found by its
    // name, not kept at its old index.
    world.cities.insert(world.cities.begin() + 3, { "Aachen", kGermany, NO_REGION, 60, 50.78f, 6.08f, false });
    folder.Rewrite(world);
    CUpdateDlg::ApplyResult(int(CDataDownload::kZoneData | CDataDownload::kRuleData));
    EXPECT_EQ(FirstCity().cityName, "Berlin");
    EXPECT_EQ(FirstCity().cityRef, 1);

    // Only the German country rule changes. The second ApplyResult, with rule data alone, then
    // shows that new rules reach the stored place's daylight text.
    for (DaylightRule& rule : world.rules) {
        if (rule.kind == DaylightRule::eCountry && rule.countryIndex == kGermany)
            rule.startText = "LastSunApr 02:00";
    }
    folder.Rewrite(world);
    CUpdateDlg::ApplyResult(int(CDataDownload::kRuleData));
    EXPECT_EQ(FirstCity().cityName, "Berlin");
    EXPECT_EQ(FirstCity().daylightStartText, "LastSunApr 02:00");
}

TEST_F(UpdatePage, ThePromptNamesTheCostAndRunIsOfferedOnce)
{
    Device::RegistrySetDword(HKEY_LOCAL_MACHINE, L"System\\State\\Connections\\Desktop", L"Count", 0);
    Device::RegistrySetDword(HKEY_LOCAL_MACHINE, L"System\\State\\Hardware", L"WiFi", 0);
    // Exactly one MiB free passes, so the prompt appears. Both connection values at 0 append the
    // no-desktop note, and soft key 0 declines with ID_CANCEL.
    CUpdateDlg page(+[](const std::wstring&) -> std::uint64_t { return 1'048'576; });
    const INT_PTR result = RunPage(page, [&] {
        EXPECT_EQ(page.Text(), LoadText(IDS_CHECK_FOR_UPDATE) + LoadText(IDS_NOTE_NO_DESKTOP));
        EXPECT_EQ(page.Menu(), IDR_UPDATE);
        SaveReview("update-prompt.png");
        SoftKey(0);
    });
    EXPECT_EQ(result, ID_CANCEL);
}

}
