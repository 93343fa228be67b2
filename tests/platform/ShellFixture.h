#pragma once
// What the shell tests share: a private device, a pack of soft-key menus, and a frame window
// that records what reaches it and acts from inside nested loops (support/CRecorder.h).

#include "platform/CWindow.h"
#include "platform/Display.h"
#include "platform/Menus.h"
#include "platform/Resources.h"
#include "platform/Shell.h"

#include "support/CRecorder.h"
#include "support/TempFolder.h"
#include "support/TestPack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shelltest {

// A private device with the shell started, a menu pack and a frame sized to the work area.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pack = MenuPack({
            { 102, { { 40008, "Погода" }, { 40002, "Меню" } } },
            { 109, { { 0, "" }, { 2002, "Готово" } } },
        });
        menus = Device::OpenResourcePack(m_pack.data(), m_pack.size());
        ASSERT_NE(menus, nullptr);
        Device::StartShell();
        CWindow::RegisterWindowClass(L"TestShellFrame");
        const RECT area = Device::WorkArea();
        ASSERT_TRUE(frame.Create(L"TestShellFrame", L"Horavista", WS_VISIBLE, area));
        SetForegroundWindow(frame.Handle());
        SetFocus(frame.Handle());
        Device::RunUntilIdle();
        frame.log.clear();
    }

    void TearDown() override
    {
        SetFocus(nullptr);
        frame.Destroy();
        Device::StopShell();
        Device::RunUntilIdle();
        FreeLibrary(menus);
    }

    // A bar for `owner` from menu `id` of the test pack.
    HWND MenuBar(HWND owner, UINT id, DWORD flags = SHCMBF_HMENU | SHCMBF_HIDESIPBUTTON)
    {
        SHMENUBARINFO info {};
        info.cbSize = sizeof(info);
        info.hwndParent = owner;
        info.dwFlags = flags;
        info.nToolBarId = id;
        info.hInstRes = menus;
        return SHCreateMenuBar(&info) ? info.hwndMB : nullptr;
    }

    void Press(WPARAM key)
    {
        Device::PressKey(key);
        Device::RunUntilIdle();
    }

    void Tap(int x, int y)
    {
        Device::Tap(x, y);
        Device::RunUntilIdle();
    }

    TempFolder folder;
    HMODULE menus { nullptr };
    CRecorder frame;

private:
    std::string m_pack;
};

}
