// The planner page, its editor and the date picker, driven with keys as a user does.

#include "CDatePickerDlg.h"
#include "CPlannerDlg.h"
#include "CPlannerEditDlg.h"
#include "PlannerFile.h"

#include "ResourceIds.h"

#include "support/PageHarness.h"

#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Each test starts from the harness's SetUp and then opens the shell, so pages run with the shell
// in place.
struct PlannerPage : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        OpenShell();
    }
    // The planner file lives under the temporary folder. WriteFile truncates it and writes the
    // given bytes raw.
    std::string PlannerPath() const { return folder.Path() + "data/plannerUser.dat"; }
    void WriteFile(const std::vector<unsigned char>& bytes) const
    {
        std::ofstream out(PlannerPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::unique_ptr<CPlace> Berlin()
    {
        auto city = std::make_unique<CCityPlace>();
        city->countryIndex = kGermany;
        return city;
    }
    static std::unique_ptr<CPlace> ZoneNumber(WORD index)
    {
        auto zone = std::make_unique<CZonePlace>();
        zone->zoneIndex = index;
        return zone;
    }
    // Places cycle through zone indices 0, 1 and 2 by i % 3, so WithPlaces(4) gives zones 0, 1, 2,
    // 0, all dated 1 March 2026.
    static PlannerData WithPlaces(int count)
    {
        PlannerData data;
        data.date = Date(2026, 3, 1);
        for (int i = 0; i < count; ++i)
            data.places.push_back(ZoneNumber(WORD(i % 3)));
        return data;
    }
    // The picker run from `start` with `keys`, ended by soft key `end` (0 Done, 1 Cancel).
    SYSTEMTIME Pick(const SYSTEMTIME& start, std::initializer_list<WPARAM> keys, INT_PTR& ended)
    {
        // Soft key 0 ends every run here. `ended` gets RunPage's result, and the return value is
        // the picker's date after it closes.
        CDatePickerDlg picker;
        picker.SetDate(start);
        ended = RunPage(picker, [&] {
            for (WPARAM key : keys)
                Key(key);
            SoftKey(0);
        });
        return picker.GetDate();
    }
};

}

TEST_F(PlannerPage, AMissingEmptyOrDamagedFileGivesAnEmptyPlannerForToday)
{
    const struct {
        const char* what;
        bool write;
        std::vector<unsigned char> bytes;
    } cases[] = {
        { "no file", false, {} },
        { "an empty file", true, {} },
        { "a damaged file", true, { 0xEA, 0x07, 3, 0, 0, 0, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 1 } },
    };
    for (const auto& c : cases) {
        // Each case starts with no planner file, so a file saved by the previous case cannot leak
        // into the next.
        std::filesystem::remove(PlannerPath());
        if (c.write)
            WriteFile(c.bytes);
        // The start values differ from the expected ones, so a callback that never ran shows as a
        // failure rather than passing by default.
        std::size_t places = 99;
        SYSTEMTIME date {};
        bool gridShown = true;
        std::vector<Device::DrawnText> texts;
        {
            // The enclosing braces destroy the page before its saved file is read back.
            CPlannerDlg page;
            EXPECT_EQ(RunPage(page, [&] {
                places = page.Data().places.size();
                date = page.Data().date;
                gridShown = IsWindowVisible(page.Grid().Handle());
                texts = Drawn([&] { InvalidateRect(page.Handle(), nullptr, FALSE); });
                SoftKey(0);
            }), ID_DONE) << c.what;
        }
        EXPECT_EQ(places, 0u) << c.what;
        // Dates compare as yyyymmdd numbers. With nothing loaded, the page takes today, which here
        // is 1 July 2026.
        EXPECT_EQ(date.wYear * 10000 + date.wMonth * 100 + date.wDay, 20260701) << c.what;
        EXPECT_FALSE(gridShown) << c.what;
        EXPECT_TRUE(Has(texts, L"Выберите Изменить, чтобы добавить места")) << c.what;
        // Closing wrote a whole file of no places.
        PlannerData saved;
        std::ifstream in(PlannerPath(), std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file written on close must parse as a whole planner file, not merely exist.
        EXPECT_TRUE(ParsePlannerFile(bytes.data(), bytes.size(), saved)) << c.what;
        EXPECT_TRUE(saved.places.empty()) << c.what;
    }
}

TEST_F(PlannerPage, LoadedPlacesFillTheGridAndTheArrowsMoveIt)
{
    PlannerData data;
    data.date = Date(2026, 3, 1);
    data.places.push_back(Berlin());
    data.places.push_back(ZoneNumber(1)); // CST, China
    data.places.push_back(ZoneNumber(2)); // CST, Central
    data.places.push_back(Berlin());
    ASSERT_TRUE(SavePlanner(data));
    CPlannerDlg page;
    std::vector<std::vector<std::wstring>> texts;
    std::vector<Device::DrawnText> drawn;
    // pulled starts at 0 and sprungBack at 1, so each check fails unless the page changed the
    // value.
    int pulled = 0, sprungBack = 1;
    RunPage(page, [&] {
        texts = page.Texts();
        drawn = Drawn([&] { InvalidateRect(page.Grid().Handle(), nullptr, FALSE); });
        SaveReview("planner-four-places.png");
        // Up pulls the rows past their top; they spring back once the key is released.
        Device::KeyDown(VK_UP);
        Device::RunUntilIdle();
        pulled = page.Grid().OffsetY();
        Device::KeyUp(VK_UP);
        // Twenty 16 ms frames move the device clock 320 ms, giving the spring-back time to settle
        // at offset 0.
        for (int i = 0; i < 20; ++i) {
            DeviceClock::Advance(16);
            Device::RunUntilIdle();
        }
        sprungBack = page.Grid().OffsetY();
        SoftKey(0);
    });
    // Texts holds one row per place, and index 23 of the first row is its last hourly label. The
    // second and third rows start at other hours, and the third on another day, than the first.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0][0], L"Вс 00:00");
    EXPECT_EQ(texts[1][0], L"Вс 07:00");
    EXPECT_EQ(texts[2][0], L"Сб 17:00");
    EXPECT_EQ(texts[0][23], L"Вс 23:00");
    EXPECT_TRUE(Find(drawn, L"Berlin"));
    EXPECT_TRUE(Find(drawn, L"CST"));
    EXPECT_GT(pulled, 0);
    EXPECT_EQ(sprungBack, 0);
}

TEST_F(PlannerPage, TheEditorsMenuFollowsTheCount)
{
    const struct {
        int places;
        bool add, remove;
    } rows[] = { { 0, true, false }, { 1, true, true }, { 19, true, true }, { 20, false, true } };
    for (const auto& row : rows) {
        PlannerData data = WithPlaces(row.places);
        CPlannerEditDlg editor(data);
        for (const auto& [command, enabled] : editor.MenuCommands()) {
            const bool adds = command == ID_ADD_CITY || command == ID_ADD_ZONE || command == ID_ADD_USER_CITY
                || command == ID_ADD_FROM_MY_LIST;
            const bool expected = adds ? row.add : command == ID_DELETE ? row.remove : true;
            EXPECT_EQ(enabled, expected) << row.places << " places, command " << command;
        }
    }
}

TEST_F(PlannerPage, PlacesGoInAfterTheSelectedRowAndDeleteSelectsTheOneBefore)
{
    PlannerData data = WithPlaces(3);
    CPlannerEditDlg editor(data);
    std::vector<int> selected;
    RunPage(editor, [&] {
        // The editor starts on row 0, so the first insert lands at 1. Two Downs then reach row 3,
        // the last of four, and the second insert appends at 4.
        editor.Insert(Berlin()); // after row 0
        selected.push_back(editor.List().Selected());
        Key(VK_DOWN);
        Key(VK_DOWN); // the last row
        editor.Insert(Berlin()); // appended
        selected.push_back(editor.List().Selected());
        // Deleting row 4 selects row 3 and leaves zone, Berlin, zone, zone, which the last checks
        // confirm.
        SendMessageW(editor.Handle(), WM_COMMAND, ID_DELETE, 0);
        selected.push_back(editor.List().Selected());
        SoftKey(0);
    });
    EXPECT_EQ(selected, (std::vector<int> { 1, 4, 3 }));
    ASSERT_EQ(data.places.size(), 4u);
    EXPECT_FALSE(data.places[1]->IsZone());
    EXPECT_TRUE(data.places[3]->IsZone());
}

TEST_F(PlannerPage, TheDatePickerMovesThroughTheMonths)
{
    // Up from 15 March lands on 28 February, the last day, because 2026 is no leap year. Down from
    // 15 January 2024 lands on 1 February, and Right then moves to the 2nd.
    const struct {
        const char* what;
        SYSTEMTIME start;
        std::initializer_list<WPARAM> keys;
        int chosen; // yyyymmdd
    } rows[] = {
        { "Right on the last day", Date(2026, 7, 31), { VK_RIGHT }, 20260801 },
        { "Left on the first day", Date(2026, 7, 1), { VK_LEFT }, 20260630 },
        { "Left across the year", Date(2026, 1, 1), { VK_LEFT }, 20251231 },
        { "Up keeps no day: the last", Date(2026, 3, 15), { VK_UP }, 20260228 },
        { "Down: the first", Date(2024, 1, 15), { VK_DOWN, VK_RIGHT }, 20240202 },
        { "the 31st of a 31-day month", Date(2026, 1, 31), {}, 20260131 },
        { "29 February of a leap year", Date(2024, 2, 28), { VK_RIGHT }, 20240229 },
    };
    // Each row starts the picker on a date, presses its keys and expects the chosen yyyymmdd. The
    // weekday must also match the date, so the picker has to keep wDayOfWeek in step.
    for (const auto& row : rows) {
        INT_PTR ended = 0;
        const SYSTEMTIME chosen = Pick(row.start, row.keys, ended);
        EXPECT_EQ(ended, ID_DONE) << row.what;
        EXPECT_EQ(chosen.wYear * 10000 + chosen.wMonth * 100 + chosen.wDay, row.chosen) << row.what;
        EXPECT_EQ(chosen.wDayOfWeek, WeekdayOf(chosen.wYear, chosen.wMonth, chosen.wDay)) << row.what;
    }
}

TEST_F(PlannerPage, ATapPicksADayAndCancelLeavesTheCallersDate)
{
    CDatePickerDlg picker;
    picker.SetDate(Date(2025, 6, 10));
    SYSTEMTIME chosen {};
    int firstSlot = -1;
    RunPage(picker, [&] {
        // firstSlot is the index of day 1. The test expects 6 with 1 June 2025 a Sunday, so
        // columns run Monday to Sunday.
        firstSlot = picker.Slots().first;
        SaveReview("date-picker.png");
        // Day 30 of June 2025 is slot 35: row 5, column 0, below the header row.
        RECT grid {};
        GetWindowRect(picker.Grid().Handle(), &grid);
        const int w = picker.Grid().CellWidth();
        const int h = picker.Grid().CellHeight();
        // The seven columns are centred in the grid, so left is the spare width halved. The tap's
        // y skips one header row of height h, then five rows, and lands in the middle of row 5.
        const int left = (grid.right - grid.left - 7 * w) / 2;
        Tap(grid.left + left + w / 2, grid.top + h + 5 * h + h / 2);
        SoftKey(0);
    });
    chosen = picker.GetDate();
    EXPECT_EQ(firstSlot, 6);
    EXPECT_EQ(chosen.wDay, 30);

    PlannerData data = WithPlaces(1);
    CPlannerEditDlg editor(data);
    bool opened = false;
    RunPage(editor, [&] {
        // The picker that ID_SET_DATE opens gets a Down and then Cancel. opened records that it
        // ran, and the planner date must stay at WithPlaces' 1 March 2026.
        InNextPage([&] {
            Key(VK_DOWN);
            SoftKey(1); // Cancel
        }, &opened);
        PostMessageW(editor.Handle(), WM_COMMAND, ID_SET_DATE, 0);
        Device::RunUntilIdle();
        SoftKey(0);
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(data.date.wYear * 10000 + data.date.wMonth * 100 + data.date.wDay, 20260301);
}

TEST_F(PlannerPage, TheBandTurnsTheMonthAndADragPicksNothing)
{
    CDatePickerDlg picker;
    picker.SetDate(Date(2025, 6, 10));
    int monthsAfterTaps[2] = {};
    // selectedBefore and selectedAfterDrag start unequal, so the final check passes only if both
    // were read.
    int selectedBefore = -1, selectedAfterDrag = -2, pulled = 0, settled = 1;
    RunPage(picker, [&] {
        RECT page {}, grid {};
        GetWindowRect(picker.Handle(), &page);
        GetWindowRect(picker.Grid().Handle(), &grid);
        // The month band lies between the page's top and the grid's top. Its midpoint is tapped
        // near the left or right edge.
        const int bandY = (page.top + grid.top) / 2;
        Tap(page.left + 10, bandY); // left half: back a month
        // After one tap back from June, the last slot holds day 31 of May.
        monthsAfterTaps[0] = picker.Slots().days[std::size_t(picker.Slots().last)]; // May: 31
        Tap(page.right - 10, bandY);
        Tap(page.right - 10, bandY); // on to July: 31
        monthsAfterTaps[1] = picker.Slots().first; // 1 July 2025 is a Tuesday: slot 1
        selectedBefore = picker.Selected();
        // A drag down across the days pulls the rows past their top and picks no day.
        const int x = (grid.left + grid.right) / 2;
        const int y = grid.top + picker.Grid().CellHeight() * 2;
        Device::StylusDown(x, y);
        // Five moves of 20 pixels drag the stylus 100 pixels down before release, far more than a
        // tap, so no day is picked.
        for (int step = 1; step <= 5; ++step)
            Device::StylusMove(x, y + step * 20);
        Device::RunUntilIdle();
        pulled = picker.Grid().OffsetY();
        Device::StylusUp(x, y + 100);
        // Twenty 16 ms frames, 320 ms in all, let the rows settle back to offset 0.
        for (int i = 0; i < 20; ++i) {
            DeviceClock::Advance(16);
            Device::RunUntilIdle();
        }
        settled = picker.Grid().OffsetY();
        selectedAfterDrag = picker.Selected();
        // Soft key 1 leaves by Cancel.
        SoftKey(1);
    });
    EXPECT_EQ(monthsAfterTaps[0], 31);
    EXPECT_EQ(monthsAfterTaps[1], 1);
    EXPECT_GT(pulled, 0);
    EXPECT_EQ(settled, 0);
    EXPECT_EQ(selectedAfterDrag, selectedBefore);
}

namespace {

// The main list holds a city of the user's own.
struct MyListPage : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        // A user city with its own name, offset and coordinates is written as the only entry of
        // the places list before OpenShell runs. Its cityRef is NO_REGION.
        auto own = std::make_unique<CCityPlace>();
        own->kind = CCityPlace::eUserCity;
        own->countryIndex = kGermany;
        own->cityRef = NO_REGION;
        own->cityName = "Hütte";
        own->utcOffset = 75;
        own->latitude = 47.5f;
        own->longitude = 11.25f;
        WritePlaces(Places(std::move(own)));
        OpenShell();
    }
};

}

TEST_F(MyListPage, APlaceFromMyListComesWithAllItHolds)
{
    PlannerData data;
    CPlannerEditDlg editor(data);
    bool opened = false;
    RunPage(editor, [&] {
        // Done on the list picker takes the first entry, which is the only one.
        InNextPage([&] { SoftKey(0); }, &opened); // Done: the selected, first place
        PostMessageW(editor.Handle(), WM_COMMAND, ID_ADD_FROM_MY_LIST, 0);
        Device::RunUntilIdle();
        SoftKey(0);
    });
    EXPECT_TRUE(opened);
    ASSERT_EQ(data.places.size(), 1u);
    // The copy keeps the user city's name, offset and position.
    const auto& copy = static_cast<const CCityPlace&>(*data.places[0]);
    EXPECT_EQ(copy.kind, CCityPlace::eUserCity);
    EXPECT_EQ(copy.cityName, "Hütte");
    EXPECT_EQ(copy.utcOffset, 75);
    EXPECT_FLOAT_EQ(copy.latitude, 47.5f);
    EXPECT_FLOAT_EQ(copy.longitude, 11.25f);
}

TEST_F(PlannerPage, APageThatNeverOpenedLeavesTheFileAsItWas)
{
    PlannerData data = WithPlaces(2);
    ASSERT_TRUE(SavePlanner(data));
    { CPlannerDlg page; }
    PlannerData loaded;
    ASSERT_TRUE(LoadPlanner(loaded));
    EXPECT_EQ(loaded.places.size(), 2u);
}
