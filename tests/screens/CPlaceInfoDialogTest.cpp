/*
 * Tests the place info page over four places: Berlin with summer time, a CET zone, Brisbane
 * without daylight saving, and Sydney. Rows runs a fresh page with the given steps and reads its
 * fact rows before the right soft key closes it. The left and right keys also move the shared
 * selection in the app settings, so each Rows call starts where the previous one ended. The tests
 * check row counts and labelled values, the layout of a drawn label and value, scrolling with
 * spring-back, and the keys that close the page.
 */
#include "CPlaceInfoDialog.h"

#include "CAppSettings.h"
#include "ResourceIds.h"

#include "Scale.h"

#include "support/PageHarness.h"

#include "platform/Display.h"
#include "platform/System.h"

#include <gtest/gtest.h>

namespace {

// Berlin (daylight saving in July), CET, Brisbane (none), Sydney (its winter); Berlin selected.
struct InfoPageFixture : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        WritePlaces(Places(City(kGermany, 0), Zone(0), City(kAustralia, 0), City(kAustralia, 2)));
        OpenShell();
    }
    // What the page shows, read with `steps` run inside it before Done.
    std::vector<FactRow> Rows(const std::function<void()>& steps = [] {})
    {
        CPlaceInfoDialog page;
        std::vector<FactRow> rows;
        RunPage(page, [&] {
            steps();
            rows = page.Rows();
            SoftKey(1);
        });
        return rows;
    }

    std::vector<std::pair<std::wstring, std::wstring>> LabelsAndValues(const std::vector<FactRow>& rows)
    {
        std::vector<std::pair<std::wstring, std::wstring>> out;
        for (const FactRow& row : rows)
            out.emplace_back(row.label, row.value);
        return out;
    }
};

using InfoPage = InfoPageFixture;

}

TEST_F(InfoPage, ACityInSummerTime)
{
    std::vector<Device::DrawnText> texts;
    CPlaceInfoDialog page;
    std::vector<FactRow> rows;
    const INT_PTR result = RunPage(page, [&] {
        texts = Drawn([&] { InvalidateRect(page.Handle(), nullptr, FALSE); });
        rows = page.Rows();
        SaveReview("info-page-berlin.png");
        SoftKey(1);
    });
    EXPECT_EQ(result, ID_DONE);
    // A city has 13 rows and a zone 4. Row 0 holds the name with the country as its second text,
    // and rows 11 and 12 hold the start and end of daylight saving.
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0].value, L"Berlin");
    EXPECT_EQ(rows[0].second, L"Germany");
    const std::vector<std::pair<std::wstring, std::wstring>> expected {
        { L"GMT смещение", L"+01" }, { L"Часовой пояс (вкл. летн. вр.)", L"+02" }, { L"Код страны", L"DE" },
        { L"Телефонный код", L"49" }, { L"Широта", L"+52.52" }, { L"Долгота", L"+13.41" }, { L"Столица", L"Да" },
    };
    const auto shown = LabelsAndValues(rows);
    // Each pair is looked up anywhere in the rows, so its position does not matter.
    for (const auto& row : expected)
        EXPECT_NE(std::find(shown.begin(), shown.end(), row), shown.end()) << row.second;
    // Berlin keeps daylight saving, so its start row is not the unavailable text.
    EXPECT_NE(rows[11].value, L"Не доступно");
    EXPECT_NE(rows[11].value.find(L"29 2026"), std::wstring::npos); // the last Sunday of March
    EXPECT_NE(rows[12].value.find(L"25 2026"), std::wstring::npos); // and of October

    // Labels at the left, values at the right, both inside the row's insets and uncut.
    const Device::DrawnText* label = Find(texts, L"Телефонный код");
    const Device::DrawnText* value = Find(texts, L"49");
    ASSERT_TRUE(label && value);
    // Label and value share one line.
    EXPECT_EQ(label->rect.top, value->rect.top);
    EXPECT_GE(label->rect.left, ScaleX(8));
    EXPECT_LE(value->rect.right, GetSystemMetrics(SM_CXSCREEN) - ScaleX(8));
    EXPECT_LT(label->rect.right, value->rect.left);
    EXPECT_TRUE(Has(texts, L"Berlin"));
    EXPECT_TRUE(Has(texts, L"Germany"));
}

TEST_F(InfoPage, AZoneACityWithoutDaylightSavingAndNoPlace)
{
    // Right moves to the next place (CET), then to Brisbane; Left wraps back.
    const auto zone = Rows([&] { Key(VK_RIGHT); });
    ASSERT_EQ(zone.size(), 4u);
    EXPECT_EQ(zone[0].value, L"Central European Time");
    using Row = std::pair<std::wstring, std::wstring>;
    const std::vector<Row> zoneRows { { L"", L"Central European Time" }, { L"Аббревиатура", L"CET" },
                                      { L"Регион", L"Europe" }, { L"GMT смещение", L"+01" } };
    EXPECT_EQ(LabelsAndValues(zone), zoneRows);
    // The selection stays on the zone after the page closes.
    EXPECT_EQ(CAppSettings::Instance().Places().GetSelected(), 1);

    // This page opens on the zone, so one Right reaches Brisbane.
    const auto brisbane = Rows([&] { Key(VK_RIGHT); });
    ASSERT_EQ(brisbane.size(), 13u);
    EXPECT_EQ(brisbane[0].value, L"Brisbane, Queensland");
    // Without daylight saving, row 2 and the start and end rows read as unavailable.
    for (int row : { 2, 11, 12 })
        EXPECT_EQ(brisbane[std::size_t(row)].value, L"Не доступно") << row;

    // From Brisbane at index 2, three Lefts go to 1, then 0, then wrap to 3, Sydney.
    const auto wrapped = Rows([&] { Key(VK_LEFT); Key(VK_LEFT); Key(VK_LEFT); });
    EXPECT_EQ(wrapped[0].value, L"Sydney, New South Wales");

    CPlaceList& places = CAppSettings::Instance().Places();
    while (places.Count() > 0)
        places.RemoveSelected();
    // With no places left the page has no rows.
    EXPECT_TRUE(Rows().empty());
}

TEST_F(InfoPage, UpAndDownScrollTheRowsAndTheySpringBack)
{
    CPlaceInfoDialog page;
    int held = 0;
    int after = -1;
    RunPage(page, [&] {
        Device::KeyDown(VK_UP);
        Device::RunUntilIdle();
        held = page.List().Offset();
        Device::KeyUp(VK_UP);
        // After the release, 60 frames of 16 ms, about a second, bring the list back to 0.
        for (int frame = 0; frame < 60; ++frame) {
            DeviceClock::Advance(16);
            Device::RunUntilIdle();
        }
        after = page.List().Offset();
        Back();
    });
    // While Up is held, the list is pulled ScaleY(10) past its top.
    EXPECT_EQ(held, ScaleY(10));
    EXPECT_EQ(after, 0);
}

TEST_F(InfoPage, OkAndBackCloseTheKeyThatClosedItStaysThere)
{
    CPlaceInfoDialog ok;
    EXPECT_EQ(RunPage(ok, [&] { Key(VK_RETURN); }), ID_DONE);
    CPlaceInfoDialog back;
    // The Back key also ends the page with ID_DONE.
    EXPECT_EQ(RunPage(back, [&] { Back(); }), ID_DONE);
    Device::RunUntilIdle();
    EXPECT_TRUE(owner.log.empty()); // neither the Return nor the Back release reached the owner
}
