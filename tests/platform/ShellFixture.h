#pragma once
// What the shell tests share: a private device, a pack of soft-key menus, a frame window that
// records what reaches it, and a way to act from inside a nested loop (a popup menu or a
// page that the test is blocked in).

#include "platform/CWindow.h"
#include "platform/Display.h"
#include "platform/Menus.h"
#include "platform/Resources.h"
#include "platform/Shell.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace shelltest {

inline void PutU16(std::string* out, unsigned v)
{
    out->push_back(char(v & 0xFF));
    out->push_back(char((v >> 8) & 0xFF));
}

inline void PutU32(std::string* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(char((v >> (8 * i)) & 0xFF));
}

struct Key {
    std::uint32_t id; // 0: no key in this place
    std::string text;
};

// A pack of menus (ascending ids) in the documented layout.
inline std::string MenuPack(const std::vector<std::pair<std::uint32_t, std::vector<Key>>>& menus)
{
    std::string pack = "HVPK";
    PutU32(&pack, 1);
    PutU32(&pack, std::uint32_t(menus.size()));
    PutU32(&pack, 0);
    std::string data;
    const std::size_t start = 16 + 32 * menus.size();
    for (const auto& [id, keys] : menus) {
        std::string bytes;
        PutU16(&bytes, unsigned(keys.size()));
        for (const Key& key : keys) {
            PutU32(&bytes, key.id);
            PutU16(&bytes, key.id ? 0 : 1);
            PutU16(&bytes, unsigned(key.text.size()));
            bytes += key.text;
        }
        std::string type = "#4";
        type.resize(16, '\0');
        pack += type;
        PutU32(&pack, id);
        PutU32(&pack, std::uint32_t(start + data.size()));
        PutU32(&pack, std::uint32_t(bytes.size()));
        PutU32(&pack, 0);
        data += bytes;
        data.resize((data.size() + 3) / 4 * 4, '\0');
    }
    return pack + data;
}

constexpr UINT UM_RUN = WM_USER + 77;

// A top-level window that logs what the shell sends it, and runs posted steps.
class CRecorder final : public CWindow {
public:
    std::vector<std::string> log;
    std::deque<std::function<void()>> steps; // a step may add steps while it runs
    UINT itemHeight { 30 };

    // Runs `step` when the message loop in charge at that time dispatches it.
    void Later(std::function<void()> step)
    {
        steps.push_back(std::move(step));
        PostMessageW(Handle(), UM_RUN, steps.size() - 1, 0);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_COMMAND:
            log.push_back("command " + std::to_string(LOWORD(wParam))
                          + (HIWORD(wParam) ? " code " + std::to_string(HIWORD(wParam)) : std::string()));
            return 0;
        case WM_HOTKEY:
            log.push_back(std::string("hotkey ") + ((LOWORD(std::uintptr_t(lParam)) & MOD_KEYUP) ? "up " : "down ")
                          + std::to_string(HIWORD(std::uintptr_t(lParam))));
            return 0;
        case WM_SETTINGCHANGE: log.push_back("setting " + std::to_string(wParam)); return 0;
        case WM_KEYDOWN: log.push_back("keydown " + std::to_string(wParam)); return 0;
        case WM_KEYUP: log.push_back("keyup " + std::to_string(wParam)); return 0;
        case WM_CHAR: log.push_back("char " + std::to_string(wParam)); return 0;
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measure->itemWidth = 200;
            measure->itemHeight = itemHeight;
            log.push_back("measure " + std::to_string(measure->itemID));
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            log.push_back("draw " + std::to_string(draw->itemID) + ((draw->itemState & ODS_SELECTED) ? " selected" : "")
                          + ((draw->itemState & ODS_GRAYED) ? " grayed" : ""));
            return TRUE;
        }
        case UM_RUN: steps.at(wParam)(); return 0;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(Handle(), &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            return 1;
        }
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }
};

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
