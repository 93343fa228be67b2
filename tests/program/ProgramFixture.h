#pragma once
// The real program started headless over the page harness's program folder, for the tests
// of the program and its screens.

#include "CAppSettings.h"
#include "CMainFrame.h"
#include "Program.h"

#include "ResourceIds.h"

#include "support/PageHarness.h"

#include "platform/Display.h"
#include "platform/Locale.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

constexpr const wchar_t* kSettings = L"Software\\Quillfern\\Horavista";

// The real program started headless over the harness's program folder.
struct ProgramFixture : PageHarness {
    // `places` database cities (Brisbane and Hamburg in turn), the first selected.
    void StartWith(int places, int view = 0, bool iconBar = true)
    {
        std::vector<std::unique_ptr<CPlace>> list;
        for (int i = 0; i < places; ++i)
            list.push_back(City(i % 2 ? kGermany : kAustralia, WORD(i % 2)));
        WritePlaces(std::move(list));
        Start(view, iconBar);
    }
    // Starts the program on the place list the folder holds.
    void Start(int view = 0, bool iconBar = true)
    {
        Device::RegistrySetDword(HKEY_CURRENT_USER, kSettings, L"View", DWORD(view));
        Device::RegistrySetDword(HKEY_CURRENT_USER, kSettings, L"ShowIconBar", iconBar);
        run = StartProgram();
        ASSERT_NE(run.frame, nullptr);
        Device::RunUntilIdle();
        owner.Create(RECT { 0, 0, 1, 1 }, 0); // hidden: it only runs steps
    }
    void TearDown() override
    {
        ShutdownProgram(run);
        PageHarness::TearDown();
    }
    CMainFrame& Frame() { return *run.frame; }
    static COLORREF ColourOf(const std::vector<Device::DrawnText>& texts, const std::wstring& text)
    {
        const Device::DrawnText* drawn = Find(texts, text);
        return drawn ? drawn->colour : CLR_INVALID;
    }
    // Everything repainted.
    std::vector<Device::DrawnText> Redrawn()
    {
        return Drawn([&] {
            for (HWND w : { Frame().Handle(), Frame().MenuBar() })
                if (w)
                    InvalidateRect(w, nullptr, TRUE);
            if (CScreenView* screen = Frame().Screen(Frame().CurrentScreen()))
                screen->Tick();
        });
    }
    // The texts of the frame's popup menu, drawn while it is up; Back closes it.
    std::vector<Device::DrawnText> PopupMenu()
    {
        // Inside the menu's loop: let it paint, then press Back.
        owner.Later([] {
            MSG msg {};
            while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
                DispatchMessageW(&msg);
            Device::PressKey(VK_ESCAPE);
        });
        return Drawn([&] { SendMessageW(Frame().Handle(), WM_COMMAND, ID_MENU, 0); });
    }
    void FrameKey(WPARAM key)
    {
        PostMessageW(Frame().Handle(), WM_KEYDOWN, key, 1);
        PostMessageW(Frame().Handle(), WM_KEYUP, key, LPARAM(0xC0000001u));
        Device::RunUntilIdle();
    }

    // Screen 0 on a list of accented database cities and a Cyrillic user city, in `language`:
    // the rows' names exactly, and the left soft key (its text tells which pack was loaded).
    void CheckPlaceNames(LCID language, const wchar_t* weatherKey);

    ProgramRun run;
};
