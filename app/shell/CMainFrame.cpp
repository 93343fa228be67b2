/*
 * Runs the main window. It first paints a black "Loading" page, then on the posted UM_STARTUP
 * builds the icon bar and four screens, switches to the saved view and registers for time and hue
 * changes. The icon bar's selection drives SwitchTo through UM_VIEWSELECTED, and SwitchTo
 * deactivates the old screen, activates the new one and replaces the menu bar. WM_TIMER ticks the
 * current screen and redraws the bar's clock while the frame is active. Commands from the menu bar
 * and the owner-drawn popup menu end in OnCommand, and g_menuBarHeight, measured once at startup,
 * sizes the frame, the icon bar and the popup.
 */
#include "CMainFrame.h"

#include "CAppSettings.h"
#include "CClockListView.h"
#include "CPlainScreen.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"

#include "CAppFonts.h"
#include "DeviceFlags.h"
#include "Scale.h"

#include "platform/InputPanel.h"
#include "platform/Module.h"
#include "platform/Shell.h"
#include "platform/System.h"

#include <algorithm>

namespace {

// Zero until OnStartup measures it, so MenuBarHeight returns 0 before then.
int g_menuBarHeight = 0;

// Frame commands (menu resources and the popup menu).
constexpr WORD kWeather = 40008;
constexpr WORD kMenu = 40002;
constexpr WORD kAddCity = 4009;
constexpr WORD kAddZone = 4010;
constexpr WORD kAddUserCity = 4013;
constexpr WORD kDelete = 40005;
constexpr WORD kInformation = 40006;
constexpr WORD kExit = 40007;
constexpr WORD kCancel = 2;

constexpr UINT kMainMenu = 102;
constexpr UINT_PTR kMinuteTimer = 1000;
// At this many places or more, the popup greys its three add entries.
constexpr UINT kMaxPlaces = 50;

// The popup menu: command and the string of its text.
struct MenuEntry {
    WORD command;
    // A string resource id; it travels as the owner-draw item data and DrawItem loads its text.
    UINT text;
};
// The popup menu shows its entries in this order.
constexpr MenuEntry kPopup[] = { { kAddCity, 234 }, { kAddZone, 235 }, { kAddUserCity, 320 },
                                 { kDelete, 245 }, { kInformation, 236 }, { kExit, 237 } };

}

int MenuBarHeight()
{
    return g_menuBarHeight;
}

bool CMainFrame::RegisterFrameClass(const wchar_t* className)
{
    return RegisterWindowClass(className);
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    // Both registry notifications report to this window, so they are closed before it is
    // destroyed.
    if (m_timeNotification)
        RegistryCloseNotification(m_timeNotification);
    if (m_hueNotification)
        RegistryCloseNotification(m_hueNotification);
    Destroy();
    if (m_menuBar)
        DestroyWindow(m_menuBar);
    // Tools, world clock list, map, time-zone page, then the icon bar.
    for (int index : { 3, 0, 1, 2 })
        m_screens[std::size_t(index)].reset();
    m_iconBar.reset();
}

bool CMainFrame::Create(const wchar_t* className)
{
    const RECT work = Device::WorkArea();
    return CWindow::Create(className, L"", WS_VISIBLE, work);
}

// Null when out of range or before OnStartup has filled the slot; SwitchTo and UM_REFRESHALL rely
// on this.
CScreenView* CMainFrame::Screen(int index) const
{
    return index >= 0 && index < int(m_screens.size()) ? m_screens[std::size_t(index)].get() : nullptr;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SetMenuBar(0); // an empty bar until the first screen switch
        SetMainFrame(Handle());
        // Startup is posted so that creation finishes first; OnStartup then paints the loading
        // page before the slow work.
        PostMessageW(Handle(), UM_STARTUP, 0, 0);
        return 0;
    case WM_PAINT: return OnPaint();
    case WM_ERASEBKGND: return 1;
    case UM_STARTUP: OnStartup(); return 0;
    // Before startup Layout returns at once, as there is nothing to place.
    case WM_SIZE: Layout(); return 0;
    case WM_SETTINGCHANGE:
        // The input panel changed, so the frame is fitted to the new work area.
        if (wParam == SPI_SETSIPINFO)
            SizeToWorkArea();
        return 0;
    case UM_VIEWSELECTED:
        // Valid because Select stores the new cell before sending this message.
        if (m_iconBar)
            SwitchTo(m_iconBar->Selected());
        return 0;
    case WM_KEYDOWN: OnKeyDown(wParam, lParam); return 0;
    case WM_KEYUP:
        if (m_currentScreen)
            PostMessageW(m_currentScreen->Handle(), message, wParam, lParam);
        return 0;
    case WM_HOTKEY:
        // The Back key: the program ends on its release.
        if (HIWORD(std::uintptr_t(lParam)) == VK_TBACK && (LOWORD(std::uintptr_t(lParam)) & MOD_KEYUP))
            PostQuitMessage(0);
        return 0;
    case WM_TIMER:
        // WM_TIMER comes from the time registry notification or, failing that, the minute timer;
        // the icon bar is rendered again so its clock shows the new time.
        if (m_active && m_currentScreen) {
            m_currentScreen->Tick();
            if (m_iconBar) {
                m_iconBar->Render();
                InvalidateRect(m_iconBar->Handle(), nullptr, FALSE);
            }
        }
        return 0;
    case WM_ACTIVATE:
        // Activation before startup is ignored: there are no screens yet.
        if (!m_started)
            return 0;
        if (LOWORD(wParam) != WA_INACTIVE) {
            if (m_currentScreen)
                m_currentScreen->Activate();
            if (m_iconBar)
                m_iconBar->Render();
            m_active = true;
        } else {
            if (m_currentScreen) {
                m_currentScreen->Deactivate();
                ShowWindow(m_currentScreen->Handle(), SW_SHOW); // stays visible behind
            }
            m_active = false;
        }
        return 0;
    case UM_REFRESHALL:
        // Sent by the hue notification; every screen and the icon bar rebuild their themed
        // drawing.
        for (int index : { 2, 1, 0, 3 }) {
            if (CScreenView* screen = Screen(index))
                screen->ThemeChanged();
        }
        if (m_iconBar)
            m_iconBar->ThemeChanged();
        return 0;
    // Posting WM_SIZE defers Layout until the current message is done.
    case UM_RELAYOUT: PostMessageW(Handle(), WM_SIZE, 0, 0); return 0;
    case UM_SELECTIONCHANGED: UpdateWeatherKey(); return 0;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return 0;
    // TRUE reports the owner-draw item as handled.
    case WM_MEASUREITEM: MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return TRUE;
    case WM_DRAWITEM: DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

LRESULT CMainFrame::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    RECT client {};
    GetClientRect(Handle(), &client);
    // The frame's own paint is the startup page; the children that Layout places over the client
    // area cover it afterwards.
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &client, black);
    DeleteObject(black);
    // "Loading", centred in the top third.
    RECT third { client.left, client.top, client.right, client.top + (client.bottom - client.top) / 3 };
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Regular10());
    const std::wstring loading = LoadText(233);
    DrawTextW(dc, loading.c_str(), -1, &third, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(Handle(), &paint);
    return 0;
}

void CMainFrame::OnStartup()
{
    // A wait cursor for the startup work, restored at the end.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    UpdateWindow(Handle());
    if (m_menuBar)
        UpdateWindow(m_menuBar);

    const std::wstring flags = Device::ProgramPath(L"flags.dll");
    // The flag library is loaded only for its resources, not as code.
    SetFlagLibrary(LoadLibraryExW(flags.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    CAppSettings& settings = CAppSettings::Instance();
    RECT client {};
    GetClientRect(Handle(), &client);
    // The settings learn the client size before any child composes into the back buffer.
    settings.SetClientSize(client.right, client.bottom);

    // Measured once; the icon bar and the popup menu take the menu bar's height.
    RECT bar {};
    if (m_menuBar && GetWindowRect(m_menuBar, &bar))
        g_menuBarHeight = bar.bottom - bar.top;
    else
        g_menuBarHeight = Device::ShellSizes().menuBar;

    m_iconBar = std::make_unique<CIconBar>();
    m_iconBar->Create(Handle(), g_menuBarHeight);
    if (settings.Values().showIconBar)
        ShowWindow(m_iconBar->Handle(), SW_SHOW);

    // Created in the order time-zone page, map, world clock list, tools; each starts hidden.
    for (int index : { 2, 1, 0, 3 }) {
        std::unique_ptr<CScreenView> screen;
        if (index == 0) {
            auto list = std::make_unique<CClockListView>();
            list->Create(Handle(), client);
            screen = std::move(list);
        } else {
            auto plain = std::make_unique<CPlainScreen>();
            plain->Create(Handle(), client);
            screen = std::move(plain);
        }
        screen->Deactivate();
        m_screens[std::size_t(index)] = std::move(screen);
    }
    // Set before Layout, which does nothing until this is true.
    m_started = true;
    Layout();
    // The saved view is clamped, e.g. 7 becomes 3. Select then sends UM_VIEWSELECTED, whose
    // SwitchTo returns at once because that view is already current.
    const int view = std::clamp(settings.Values().view, 0, 3);
    SwitchTo(view);
    m_iconBar->Select(view);

    if (FAILED(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, L"System\\State\\DateTime", L"Time", Handle(), WM_TIMER, 0,
                                    nullptr, &m_timeNotification)))
        SetTimer(Handle(), kMinuteTimer, 60'000, nullptr);
    // A change of the device hue sends UM_REFRESHALL, so the themes follow it.
    RegistryNotifyWindow(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Color", L"BaseHue", Handle(), UM_REFRESHALL, 1,
                         nullptr, &m_hueNotification);
    UpdateWeatherKey();
    SHFullScreen(Handle(), SHFS_SHOWSIPBUTTON);
    SizeToWorkArea();
    SetCursor(previous);
    if (m_currentScreen)
        InvalidateRect(m_currentScreen->Handle(), nullptr, FALSE);
}

void CMainFrame::SizeToWorkArea()
{
    const RECT work = Device::WorkArea();
    // The frame stops above the menu bar, e.g. a 320-pixel screen, 26-pixel bar and work area top
    // 26 give 268.
    const int height = GetSystemMetrics(SM_CYSCREEN) - g_menuBarHeight - work.top;
    MoveWindow(Handle(), work.left, work.top, work.right - work.left, height, TRUE);
}

void CMainFrame::Layout()
{
    RECT client {};
    GetClientRect(Handle(), &client);
    if (!m_started)
        return;
    CAppSettings& settings = CAppSettings::Instance();
    settings.SetClientSize(client.right, client.bottom);
    // The icon bar's height at the bottom; 0 when it is hidden, so the screens fill the client
    // area.
    int band = 0;
    if (m_iconBar && m_iconBar->Handle()) {
        if (settings.Values().showIconBar) {
            ShowWindow(m_iconBar->Handle(), SW_SHOW);
            // Rebuilds only if the screen width changed.
            m_iconBar->Layout();
            band = m_iconBar->CellHeight();
            MoveWindow(m_iconBar->Handle(), 0, client.bottom - band, client.right, band, TRUE);
        } else {
            ShowWindow(m_iconBar->Handle(), SW_HIDE);
        }
    }
    for (const auto& screen : m_screens) {
        if (screen && screen->Handle())
            MoveWindow(screen->Handle(), 0, 0, client.right, client.bottom - band, TRUE);
    }
}

void CMainFrame::SwitchTo(int index)
{
    // The same view, or a slot with no screen, changes nothing.
    if (index == m_current || !Screen(index))
        return;
    m_current = index;
    // The chosen view is kept in the settings, which are saved at exit.
    CAppSettings::Instance().Values().view = index;
    if (m_currentScreen)
        m_currentScreen->Deactivate();
    m_currentScreen = Screen(index);
    m_currentScreen->Activate();
    // The tools screen gets an empty bar; the others get the main menu.
    SetMenuBar(index == 3 ? 0 : kMainMenu);
    UpdateWeatherKey();
}

// The shared bar routine: the old bar goes, the new one overrides the Back key.
void CMainFrame::SetMenuBar(UINT menu)
{
    if (m_menuBar)
        DestroyWindow(m_menuBar);
    // Cleared first, so a failed creation leaves no bar and UpdateWeatherKey does nothing.
    m_menuBar = nullptr;
    SHMENUBARINFO info {};
    info.cbSize = sizeof info;
    info.hwndParent = Handle();
    info.dwFlags = menu ? SHCMBF_HMENU | SHCMBF_HIDESIPBUTTON : SHCMBF_EMPTYBAR | SHCMBF_HIDESIPBUTTON;
    info.nToolBarId = menu;
    info.hInstRes = reinterpret_cast<HINSTANCE>(ResourceInstance());
    if (!SHCreateMenuBar(&info))
        return;
    m_menuBar = info.hwndMB;
    // The bar does not act on the Back key itself and reports it to the frame, whose WM_HOTKEY
    // case ends the program on release.
    SendMessageW(m_menuBar, SHCMBM_OVERRIDEKEY, VK_TBACK,
                 MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
}

void CMainFrame::UpdateWeatherKey()
{
    // The tools screen's bar is empty, so it has no weather button.
    if (!m_menuBar || m_current == 3)
        return;
    const bool city = CAppSettings::Instance().Places().IsSelectedCity();
    TBBUTTONINFO button {};
    button.cbSize = sizeof button;
    // Button index 0 of the bar is shown only while the selected place is a city.
    button.dwMask = TBIF_STATE | TBIF_BYINDEX;
    button.fsState = city ? TBSTATE_ENABLED : TBSTATE_HIDDEN;
    SendMessageW(m_menuBar, TB_SETBUTTONINFO, 0, reinterpret_cast<LPARAM>(&button));
}

void CMainFrame::OnKeyDown(WPARAM key, LPARAM lParam)
{
    switch (key) {
    // Left and Right go through the icon bar, so the selection, the parent's notification and the
    // switch all follow.
    case VK_LEFT:
        if (m_iconBar)
            m_iconBar->Previous();
        break;
    case VK_RIGHT:
        if (m_iconBar)
            m_iconBar->Next();
        break;
    case VK_RETURN:
    case VK_UP:
    case VK_DOWN:
        // Return, Up and Down belong to the visible screen.
        if (m_currentScreen)
            PostMessageW(m_currentScreen->Handle(), WM_KEYDOWN, key, lParam);
        break;
    default:
        break;
    }
}

void CMainFrame::OnCommand(WORD command)
{
    CPlaceList& places = CAppSettings::Instance().Places();
    switch (command) {
    case kMenu:
        ShowPopupMenu();
        break;
    case kDelete:
        // Removing changes the selection, so the weather button and the current screen are updated
        // after it.
        places.RemoveSelected();
        UpdateWeatherKey();
        if (m_currentScreen)
            m_currentScreen->PlacesChanged();
        break;
    case kExit:
    // Exit and Cancel both end the program.
    case kCancel:
        PostQuitMessage(0);
        break;
    case kWeather:
    case kAddCity:
    case kAddZone:
    case kAddUserCity:
    case kInformation:
        // FIXME: the weather page, the place chooser and the information page come with
        // their screens; until then these commands do nothing.
        break;
    default:
        break;
    }
}

void CMainFrame::ShowPopupMenu()
{
    HMENU menu = CreatePopupMenu();
    const int count = CAppSettings::Instance().Places().Count();
    for (const MenuEntry& entry : kPopup) {
        // With 50 places the three add entries are greyed; with none, Delete and Information are.
        const bool full = count >= int(kMaxPlaces) && (entry.command == kAddCity || entry.command == kAddZone
                                                      || entry.command == kAddUserCity);
        const bool empty = count == 0 && (entry.command == kDelete || entry.command == kInformation);
        // Owner-drawn, so the frame receives WM_MEASUREITEM and WM_DRAWITEM; the string id is
        // carried in place of a text pointer.
        AppendMenuW(menu, MF_OWNERDRAW | (full || empty ? MF_GRAYED : MF_ENABLED), entry.command,
                    reinterpret_cast<const WCHAR*>(std::uintptr_t(entry.text)));
    }
    RECT client {};
    GetClientRect(Handle(), &client);
    // TPM_RETURNCMD returns the chosen command instead of posting it, and 0 when the menu is
    // dismissed. The menu is centred horizontally with its bottom at the top of the menu bar.
    const int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_BOTTOMALIGN | TPM_CENTERALIGN, client.right / 2,
                                        GetSystemMetrics(SM_CYSCREEN) - g_menuBarHeight, Handle(), nullptr);
    DestroyMenu(menu);
    if (chosen)
        SendMessageW(Handle(), WM_COMMAND, WPARAM(chosen), 0);
}

void CMainFrame::MeasureItem(MEASUREITEMSTRUCT& item) const
{
    // Items are 200 by 30 on a Pocket PC and 200 by 20 otherwise, scaled to the display.
    item.itemWidth = UINT(ScaleX(200));
    item.itemHeight = UINT(ScaleY(IsPocketPC() ? 30 : 20));
}

void CMainFrame::DrawItem(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    const bool selected = item.itemState & ODS_SELECTED;
    const bool greyed = item.itemState & ODS_GRAYED;
    // Selected items sit on the highlight strip with white text, others on white with black text;
    // greyed items use grey text in both cases.
    if (selected) {
        CAppSettings::Instance().HighlightStrip(r.right - r.left, r.bottom - r.top).Blit(dc, r.left, r.top);
    } else {
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &r, white);
        DeleteObject(white);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, greyed ? COLORREF(0x7F7F7F) : selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Regular10());
    const std::wstring text = LoadText(UINT(item.itemData));
    RECT textRect = r;
    DrawTextW(dc, text.c_str(), -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    // A one-pixel black line along each item's bottom separates the entries.
    const RECT line { r.left, r.bottom - 1, r.right, r.bottom };
    FillRect(dc, &line, black);
    DeleteObject(black);
}
