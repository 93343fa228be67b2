#pragma once
// What the page, screen and program tests share: a program folder with the fixture world
// and the built pictures, a fixed device clock (1 July 2026 12:30 UTC, local time = UTC),
// the program's own resources, the shell, an owner window that records what reaches it and
// runs steps inside nested loops, input as a user gives it, and the record of drawn texts.
//
//     TEST_F(PageTest, DoneEndsThePage)
//     {
//         WritePlaces(Places(City(kGermany, 0)));
//         OpenShell();
//         CPlaceInfoDialog page;
//         EXPECT_EQ(RunPage(page, [&] { SoftKey(1); }), ID_DONE);
//     }

#include "support/CRecorder.h"
#include "support/FixtureDatabase.h"
#include "support/TimeValues.h"

#include "CPlace.h"

#include "platform/Resources.h"
#include "platform/Text.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPage;

class PageHarness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Places for WritePlaces.
    static std::unique_ptr<CPlace> City(unsigned country, WORD ordinal);
    static std::unique_ptr<CPlace> Zone(WORD index);
    template <class... T>
    static std::vector<std::unique_ptr<CPlace>> Places(T&&... places)
    {
        std::vector<std::unique_ptr<CPlace>> list;
        (list.push_back(std::forward<T>(places)), ...);
        return list;
    }
    // Saves the program folder's place list, `selected` selected; before the settings exist.
    void WritePlaces(std::vector<std::unique_ptr<CPlace>> places, int selected = 0);

    // The program's resources, graphics.dll, the shell and the owner window, sized to the
    // work area and in front (the program's start does this itself).
    void OpenShell();

    // Each runs until idle afterwards.
    void Key(WPARAM key);
    void SoftKey(int index); // 0 left, 1 right
    void Back();
    void Type(const std::wstring& text);
    void Tap(int x, int y);

    // Runs the page over the owner; `steps` run inside its loop once it shows, and must end it.
    INT_PTR RunPage(CPage& page, std::function<void()> steps);
    // Runs `step` inside the next page that something opens over the page now in charge (or
    // over none), once it shows; it should end that page. Call it just before the Key() that
    // opens the page, or after posting what opens it: it waits through the messages queued
    // by then (the frame handing a key to a screen, say) and gives up after a while, ahead
    // of input that comes later (`opened` tells whether it ran).
    void InNextPage(std::function<void()> step, bool* opened = nullptr);

    // The texts drawn while `action` runs and the device settles.
    std::vector<Device::DrawnText> Drawn(const std::function<void()>& action);
    // The first text drawn that equals `text`, or null.
    static const Device::DrawnText* Find(const std::vector<Device::DrawnText>& texts, const std::wstring& text);
    // Whether the texts, joined by blanks, hold `text` (wrapped lines come one by one).
    static bool Has(const std::vector<Device::DrawnText>& texts, const std::wstring& text);
    // Saves the screen for a look, under the build's review folder.
    static void SaveReview(const std::string& name);

    FixtureFolder folder;
    CRecorder owner;

private:
    HMODULE m_images { nullptr };
    bool m_resources { false };
    bool m_shell { false };
};
