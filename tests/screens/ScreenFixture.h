#pragma once
// A main screen as a child of the harness's window, filling it, activated over the places
// given, with what reached the window so far forgotten.

#include "support/PageHarness.h"

#include "platform/Display.h"

template <class TScreen>
struct ScreenFixture : PageHarness {
    void Open(std::vector<std::unique_ptr<CPlace>> places)
    {
        WritePlaces(std::move(places));
        OpenView();
    }
    // Over the place list the folder holds; `screenHeight` cuts the screen's height.
    void OpenView(int screenHeight = 0)
    {
        OpenShell();
        RECT client {};
        GetClientRect(owner.Handle(), &client);
        if (screenHeight)
            client.bottom = screenHeight;
        ASSERT_TRUE(view.Create(owner.Handle(), client));
        view.Activate();
        Device::RunUntilIdle();
        owner.log.clear();
    }
    void TearDown() override
    {
        view.Destroy();
        PageHarness::TearDown();
    }

    TScreen view;
};
