// The phone's shell around a frame, one element at a time, with the program's own menus and
// strings: task bar and soft-key bar, popup menu, text boxes, input panel, message box, wait
// cursor. Headless, it writes one screenshot per element for review:
//
//   shell-demo --png-dir DIR     writes DIR/shell-*.png (the directory must exist)
//   shell-demo                   an SDL window when there is a display (F1/F2, Escape quits)

#include "ProgramResources.h"

#include "platform/CWindow.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Display.h"
#include "platform/InputPanel.h"
#include "platform/Menus.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/Text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr UINT UM_SHOT = WM_USER + 50;

class CDemoFrame final : public CWindow {
public:
    std::string shotDir;

    void Shot(const char* name)
    {
        Device::RunUntilIdle();
        const std::string path = shotDir + "/shell-" + name + ".png";
        std::printf("%s %s\n", Device::SaveScreenPng(path) ? "wrote" : "could not write", path.c_str());
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_CREATE: {
            SHMENUBARINFO bar { sizeof(SHMENUBARINFO), Handle(), SHCMBF_HMENU, 102, nullptr, 0, 0, nullptr, 0 };
            SHCreateMenuBar(&bar);
            m_bar = bar.hwndMB;
            SendMessageW(m_bar, SHCMBM_OVERRIDEKEY, VK_TBACK,
                         MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
            SHFullScreen(Handle(), SHFS_SHOWSIPBUTTON);
            // Sizes at 96 dpi, scaled as the shell's.
            const int unit = Device::ShellSizes().menuBar; // 26 at 96 dpi
            m_name = CreateWindowExW(0, WC_EDITW, L"Новосибирск", WS_CHILD | WS_VISIBLE | WS_BORDER, unit / 3, unit,
                                     unit * 6, unit, Handle(), reinterpret_cast<HANDLE>(1), nullptr, nullptr);
            m_number = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_NUMBER, unit / 3,
                                       unit * 5 / 2, unit * 6, unit, Handle(), reinterpret_cast<HANDLE>(2), nullptr, nullptr);
            SendMessageW(m_number, EM_SETNUMERICCHARS, 0, reinterpret_cast<LPARAM>(L"-."));
            return 0;
        }
        case WM_DESTROY: DestroyWindow(m_bar); PostQuitMessage(0); return 0;
        case WM_HOTKEY:
            if (LOWORD(std::uintptr_t(lParam)) & MOD_KEYUP)
                DestroyWindow(Handle());
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == 40002)
                ShowMenu();
            else if (LOWORD(wParam) == 40008)
                MessageBoxW(Handle(), L"Не достаточно свободного места для загрузки обновления файлов.", L"Horavista",
                            MB_OK | MB_ICONEXCLAMATION);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(Handle(), &paint);
            RECT client;
            GetClientRect(Handle(), &client);
            client.top = Device::ShellSizes().menuBar * 4;
            SetBkMode(dc, TRANSPARENT);
            DrawTextW(dc, L"F1/F2: soft keys, Escape: Back", -1, &client, DT_CENTER | DT_NOPREFIX);
            EndPaint(Handle(), &paint);
            return 0;
        }
        case UM_SHOT:
            Shot(reinterpret_cast<const char*>(lParam));
            if (wParam)
                Device::PressKey(wParam);
            return 0;
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }

private:
    void ShowMenu()
    {
        HMENU menu = CreatePopupMenu();
        for (UINT id : { 234u, 235u, 320u, 245u, 236u, 237u }) {
            const WCHAR* text = nullptr;
            LoadStringW(nullptr, id, reinterpret_cast<WCHAR*>(&text), 0);
            AppendMenuW(menu, MF_STRING | (id == 245 ? MF_GRAYED : 0), id, text);
        }
        RECT client;
        GetClientRect(Handle(), &client);
        TrackPopupMenuEx(menu, TPM_BOTTOMALIGN | TPM_CENTERALIGN, client.right / 2,
                         GetSystemMetrics(SM_CYSCREEN) - Device::ShellSizes().menuBar, Handle(), nullptr);
        DestroyMenu(menu);
    }

    HWND m_bar { nullptr };
    HWND m_name { nullptr };
    HWND m_number { nullptr };
};

// Posts a screenshot request, which the loop in charge then (a menu's, a page's) handles,
// pressing `key` afterwards.
void ShotLater(CDemoFrame& frame, const char* name, WPARAM key)
{
    PostMessageW(frame.Handle(), UM_SHOT, key, reinterpret_cast<LPARAM>(name));
}

}

int main(int argc, char** argv)
{
    const char* dir = argc == 3 && std::strcmp(argv[1], "--png-dir") == 0 ? argv[2] : nullptr;
    if (dir)
        setenv("HORAVISTA_VIDEO", "headless", 1);
    std::size_t size = 0;
    const unsigned char* pack = ProgramResourcePack(&size);
    Device::SetProgramResources(pack, size);
    const std::string backend = Device::OpenDisplay();
    if (backend == "headless") {
        SYSTEMTIME start {};
        start.wYear = 2026, start.wMonth = 12, start.wDay = 13, start.wHour = 10, start.wMinute = 9;
        DeviceClock::SetFixed(start);
        DeviceClock::SetLocalBias(180);
    }
    Device::StartShell();
    CWindow::RegisterWindowClass(L"Horavista", CreateSolidBrush(RGB(236, 240, 248)));
    CDemoFrame frame;
    frame.shotDir = dir ? dir : ".";
    const RECT work = Device::WorkArea();
    frame.Create(L"Horavista", L"Horavista", WS_VISIBLE,
                 RECT { work.left, work.top, work.right, work.bottom - Device::ShellSizes().menuBar });
    SetForegroundWindow(frame.Handle());

    if (backend == "headless") {
        Device::RunUntilIdle();
        frame.Shot("menubar");
        // The popup menu and the message box run loops of their own: the shot is taken from
        // inside, then the key that closes them is pressed.
        PostMessageW(frame.Handle(), WM_COMMAND, 40002, 0);
        ShotLater(frame, "popup", VK_ESCAPE);
        Device::RunUntilIdle();
        PostMessageW(frame.Handle(), WM_COMMAND, 40008, 0);
        ShotLater(frame, "messagebox", VK_F2);
        Device::RunUntilIdle();
        // Text boxes: typing into the numeric one, through its filter.
        SetFocus(GetDlgItem(frame.Handle(), 2));
        Device::TypeText(L"-92.75abc");
        frame.Shot("textbox");
        SipShowIM(SIPF_ON);
        frame.Shot("inputpanel");
        SipShowIM(SIPF_OFF);
        const HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        frame.Shot("waitcursor");
        SetCursor(old);
        frame.Destroy();
        Device::StopShell();
        UnregisterClassW(L"Horavista", nullptr);
        return 0;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Device::StopShell();
    UnregisterClassW(L"Horavista", nullptr);
    Device::CloseDisplay();
    return 0;
}
