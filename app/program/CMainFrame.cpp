/*
 * Hosts the program's four screens, a soft-key bar and an optional icon bar. WM_CREATE only posts
 * UM_STARTUP, so the window first paints "Loading". OnStartup then creates the icon bar and the
 * screens in kScreens order, lays them out, switches to the saved view and registers for time and
 * colour-hue notifications. Left and Right move the icon bar's selection, UM_VIEWSELECTED turns
 * that selection into a screen switch, and other keys go on to the current screen. Commands that
 * change the places end in PlacesChanged, which updates the weather key and the current screen.
 */
#include "CMainFrame.h"

#include "CAppSettings.h"
#include "CClockListView.h"
#include "CMapView.h"
#include "CPlaceChooser.h"
#include "CPlaceInfoDialog.h"
#include "CWeatherDlg.h"
#include "CZoneView.h"
#include "CPopupMenu.h"
#include "CToolsView.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"
#include "ResourceIds.h"
#include "ToolPages.h"

#include "CAppFonts.h"
#include "DeviceFlags.h"

#include "platform/CPaintDC.h"
#include "platform/InputPanel.h"
#include "platform/Module.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

// Stays 0 until OnStartup measures the soft-key bar. The icon bar, the popup menu and
// SizeToWorkArea read it.
int g_menuBarHeight = 0;

constexpr UINT_PTR kMinuteTimer = 1000;
// At this count the popup menu disables its three add entries.
constexpr int kMaxPlaces = 50;
// The id of the BaseHue notification: its UM_REFRESHALL carries it in wParam.
constexpr DWORD kHueNotification = 1;

template <class TScreen>
std::unique_ptr<CScreenView> MakeScreen()
{
    return std::make_unique<TScreen>();
}

// The tools screen is the only one built with an argument: the function that opens a tool page.
std::unique_ptr<CScreenView> MakeToolsScreen()
{
    return std::make_unique<CToolsView>(&OpenToolPage);
}

// The four screens. They are created and told of a theme change in this order, and
// destroyed in the reverse one; a screen's row names its soft-key bar (0: an empty bar).
struct ScreenRow {
    eScreen screen;
    std::unique_ptr<CScreenView> (*make)();
    UINT menu;
};
constexpr ScreenRow kScreens[] = {
    { eZoneScreen, &MakeScreen<CZoneView>, IDR_MAIN },
    { eMapScreen, &MakeScreen<CMapView>, IDR_MAIN },
    { eClockListScreen, &MakeScreen<CClockListView>, IDR_MAIN },
    { eToolsScreen, &MakeToolsScreen, 0 },
};

// SwitchTo calls this only after Screen(index) has found a screen for that index.
const ScreenRow& RowOf(int screen)
{
    return *std::find_if(std::begin(kScreens), std::end(kScreens),
                         [&](const ScreenRow& row) { return row.screen == screen; });
}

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

// The registry notifications are closed first so no more notification messages arrive while the
// windows are torn down. The screens are released in reverse table order and the icon bar last.
CMainFrame::~CMainFrame()
{
    if (m_timeNotification)
        RegistryCloseNotification(m_timeNotification);
    if (m_hueNotification)
        RegistryCloseNotification(m_hueNotification);
    Destroy();
    m_bar.Destroy();
    for (auto row = std::rbegin(kScreens); row != std::rend(kScreens); ++row)
        m_screens[row->screen].reset();
    m_iconBar.reset();
}

bool CMainFrame::Create(const wchar_t* className)
{
    const RECT work = Device::WorkArea();
    return CWindow::Create(className, L"", WS_VISIBLE, work);
}

// Returns null for an index out of range and for any screen before OnStartup creates it.
CScreenView* CMainFrame::Screen(int index) const
{
    return index >= 0 && index < eScreenCount ? m_screens[std::size_t(index)].get() : nullptr;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        m_bar.Set(Handle(), 0); // an empty bar until the first screen switch
        SetMainFrame(Handle());
        // Posting rather than calling lets WM_CREATE return and the "Loading" paint happen before
        // the slow startup work.
        PostMessageW(Handle(), UM_STARTUP, 0, 0);
        return 0;
    case WM_PAINT: return OnPaint();
    // OnPaint fills the whole client area itself, so erasing the background first is skipped.
    case WM_ERASEBKGND: return 1;
    case UM_STARTUP: OnStartup(); return 0;
    case WM_SIZE: Layout(); return 0;
    case WM_SETTINGCHANGE:
        // A change of the input panel's state changes the work area, so the frame is resized to
        // fit it.
        if (wParam == SPI_SETSIPINFO)
            SizeToWorkArea();
        return 0;
    case UM_VIEWSELECTED:
        if (m_iconBar)
            SwitchTo(m_iconBar->Selected());
        return 0;
    case WM_KEYDOWN: OnKeyDown(wParam, lParam); return 0;
    case WM_KEYUP:
        if (m_currentScreen)
            PostMessageW(m_currentScreen->Handle(), message, wParam, lParam);
        return 0;
    case WM_HOTKEY:
        // Only the release of the Back key quits; a press alone does nothing.
        if (CSoftKeyBar::IsBackRelease(lParam))
            PostQuitMessage(0);
        return 0;
    case WM_TIMER:
        // Both the one-minute timer and the time notification arrive as WM_TIMER. An inactive
        // frame skips the work. Daylight periods are renewed before Tick, so the screen draws with
        // the current ones.
        if (m_active && m_currentScreen) {
            // A program left running keeps each place's daylight period of the month it is in.
            CAppSettings::Instance().Places().RenewDaylightPeriods();
            m_currentScreen->Tick();
            if (m_iconBar) {
                m_iconBar->Render();
                InvalidateRect(m_iconBar->Handle(), nullptr, FALSE);
            }
        }
        return 0;
    case WM_ACTIVATE:
        // Activation before startup finishes is ignored, because no screen exists yet.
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
    case UM_REFRESHALL: OnRefreshAll(wParam); return 0;
    // Goes through WM_SIZE, so the new layout is done later by Layout.
    case UM_RELAYOUT: PostMessageW(Handle(), WM_SIZE, 0, 0); return 0;
    case UM_SELECTIONCHANGED: UpdateWeatherKey(); return 0;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return 0;
    case WM_MEASUREITEM:
    case WM_DRAWITEM: return CPopupMenu::OwnerDraw(message, lParam);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

LRESULT CMainFrame::OnPaint()
{
    CPaintDC paint(Handle());
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(paint.dc, &paint.client, black);
    DeleteObject(black);
    // "Loading", centred in the top third.
    RECT third { 0, 0, paint.client.right, paint.Height() / 3 };
    SetBkMode(paint.dc, TRANSPARENT);
    SetTextColor(paint.dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(paint.dc, CAppFonts::Instance().Regular10());
    const std::wstring loading = LoadText(IDS_LOADING);
    DrawTextW(paint.dc, loading.c_str(), -1, &third, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(paint.dc, old);
    return 0;
}

void CMainFrame::OnStartup()
{
    // The wait cursor is shown and "Loading" is painted now, before the libraries, bars and
    // screens are created.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    UpdateWindow(Handle());
    if (m_bar.Handle())
        UpdateWindow(m_bar.Handle());

    const std::wstring flags = Device::ProgramPath(L"flags.dll");
    // The flags library is loaded as data only, so none of its code runs.
    SetFlagLibrary(LoadLibraryExW(flags.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    CAppSettings& settings = CAppSettings::Instance();
    RECT client {};
    GetClientRect(Handle(), &client);
    settings.SetClientSize(client.right, client.bottom);

    // Measured once; the icon bar and the popup menu take the menu bar's height.
    RECT bar {};
    if (m_bar.Handle() && GetWindowRect(m_bar.Handle(), &bar))
        g_menuBarHeight = bar.bottom - bar.top;
    else
        g_menuBarHeight = Device::ShellSizes().menuBar;

    m_iconBar = std::make_unique<CIconBar>();
    m_iconBar->Create(Handle(), g_menuBarHeight);
    if (settings.Values().showIconBar)
        ShowWindow(m_iconBar->Handle(), SW_SHOW);

    // Each screen is created at the full client size and starts deactivated. Layout then sizes it
    // and SwitchTo activates one.
    for (const ScreenRow& row : kScreens) {
        std::unique_ptr<CScreenView> screen = row.make();
        screen->Create(Handle(), client);
        screen->Deactivate();
        m_screens[row.screen] = std::move(screen);
    }
    // This must be set before Layout, which does nothing until then, and before activation
    // messages are handled.
    m_started = true;
    Layout();
    // A saved view out of range is clamped. For example, 7 becomes eScreenCount - 1.
    const int view = std::clamp(settings.Values().view, 0, eScreenCount - 1);
    SwitchTo(view);
    m_iconBar->Select(view);

    // The time notification sends WM_TIMER whenever the value changes. If registering it fails, a
    // 60-second timer takes its place.
    if (FAILED(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, L"System\\State\\DateTime", L"Time", Handle(), WM_TIMER, 0,
                                    nullptr, &m_timeNotification)))
        SetTimer(Handle(), kMinuteTimer, 60'000, nullptr);
    // The notification's user data, kHueNotification, comes back in wParam, and that is how
    // OnRefreshAll tells a hue change apart.
    RegistryNotifyWindow(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Color", L"BaseHue", Handle(), UM_REFRESHALL,
                         kHueNotification, nullptr, &m_hueNotification);
    UpdateWeatherKey();
    SizeToWorkArea();
    SetCursor(previous);
    if (m_currentScreen)
        InvalidateRect(m_currentScreen->Handle(), nullptr, FALSE);
}

void CMainFrame::SizeToWorkArea()
{
    const RECT work = Device::WorkArea();
    // The frame stops above the menu bar. For example, with a 320-pixel screen, a 26-pixel bar and
    // a work area starting at 26, the height is 268.
    const int height = GetSystemMetrics(SM_CYSCREEN) - g_menuBarHeight - work.top;
    MoveWindow(Handle(), work.left, work.top, work.right - work.left, height, TRUE);
}

void CMainFrame::Layout()
{
    RECT client {};
    GetClientRect(Handle(), &client);
    // Before startup there are no screens or icon bar to place.
    if (!m_started)
        return;
    CAppSettings& settings = CAppSettings::Instance();
    settings.SetClientSize(client.right, client.bottom);
    int band = 0;
    if (m_iconBar && m_iconBar->Handle()) {
        if (settings.Values().showIconBar) {
            ShowWindow(m_iconBar->Handle(), SW_SHOW);
            m_iconBar->Layout();
            // A shown icon bar takes a band of its cell height at the bottom, and the screens fill
            // what is left above it. When the bar is hidden the band stays 0.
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
    // Switching to the current screen, or to an index with no screen, changes nothing, not even
    // the saved view.
    if (index == m_current || !Screen(index))
        return;
    m_current = index;
    // The view is saved so that the next startup opens this screen.
    CAppSettings::Instance().Values().view = index;
    // The old screen is deactivated before the new one is activated.
    if (m_currentScreen)
        m_currentScreen->Deactivate();
    m_currentScreen = Screen(index);
    m_currentScreen->Activate();
    // Every bar of the screens offers the input panel's button where there is one.
    m_bar.Set(Handle(), RowOf(index).menu, RowOf(index).menu != 0);
    UpdateWeatherKey();
}

void CMainFrame::UpdateWeatherKey()
{
    // Only the main bar has the weather key at position 0. It is shown only while a city is
    // selected.
    if (m_bar.Menu() == IDR_MAIN)
        m_bar.ShowKey(0, CAppSettings::Instance().Places().IsSelectedCity());
}

void CMainFrame::PlacesChanged()
{
    UpdateWeatherKey();
    if (m_currentScreen)
        m_currentScreen->PlacesChanged();
}

void CMainFrame::OnKeyDown(WPARAM key, LPARAM lParam)
{
    switch (key) {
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
    case ID_MENU:
        ShowPopupMenu();
        break;
    case ID_DELETE:
        // PlacesChanged must follow each change so the weather key matches the new selection.
        places.RemoveSelected();
        PlacesChanged();
        break;
    case ID_INFORMATION: {
        CPlaceInfoDialog page;
        page.Run(Handle());
        PlacesChanged(); // Left and Right on the page move the selection
        break;
    }
    case ID_EXIT:
    case ID_CANCEL_PROGRAM:
        PostQuitMessage(0);
        break;
    case ID_ADD_CITY:
    case ID_ADD_ZONE:
    case ID_ADD_USER_CITY:
        AddPlace(command);
        break;
    case ID_WEATHER:
        // Checked again here because the key may be stale, and the weather page expects a selected
        // city.
        if (places.IsSelectedCity()) {
            CWeatherDlg page;
            page.Run(Handle());
            PlacesChanged(); // Left and Right on the page move the selection
        }
        break;
    default:
        break;
    }
}

void CMainFrame::AddPlace(WORD command)
{
    // Each add command maps to its chooser mode. ID_ADD_USER_CITY is the remaining case.
    const auto mode = command == ID_ADD_CITY ? CPlaceChooser::eCityMode
                      : command == ID_ADD_ZONE ? CPlaceChooser::eZoneMode : CPlaceChooser::eUserCityMode;
    std::unique_ptr<CPlace> place = CPlaceChooser::ChooseNewPlace(Handle(), mode);
    // A null place means nothing was chosen, and nothing changes.
    if (!place)
        return;
    CPlaceList& places = CAppSettings::Instance().Places();
    places.AddPlace(std::move(place));
    places.SavePlaces(); // a crash later loses no added place
    PlacesChanged();
}

void CMainFrame::OnRefreshAll(WPARAM what)
{
    const bool hueChanged = what == kHueNotification;
    CAppSettings& settings = CAppSettings::Instance();
    // Applying the current theme again rebuilds it for the new hue before the screens are told.
    if (hueChanged)
        settings.SetTheme(settings.Theme());
    // Every UM_REFRESHALL reaches each screen and the icon bar as a theme change, whatever its
    // wParam.
    for (const ScreenRow& row : kScreens) {
        if (CScreenView* screen = Screen(row.screen))
            screen->ThemeChanged();
    }
    if (m_iconBar)
        m_iconBar->ThemeChanged();
    // A places refresh also reaches every screen, not just the current one.
    if (what == kPlacesRefresh) {
        for (const ScreenRow& row : kScreens) {
            if (CScreenView* screen = Screen(row.screen))
                screen->PlacesChanged();
        }
        UpdateWeatherKey();
    }
}

void CMainFrame::ShowPopupMenu()
{
    const int count = CAppSettings::Instance().Places().Count();
    const bool roomLeft = count < kMaxPlaces;
    CPopupMenu menu;
    menu.Add(ID_ADD_CITY, IDS_ADD_CITY, roomLeft);
    menu.Add(ID_ADD_ZONE, IDS_ADD_ZONE, roomLeft);
    menu.Add(ID_ADD_USER_CITY, IDS_ADD_USER_CITY, roomLeft);
    menu.Add(ID_DELETE, IDS_DELETE, count > 0);
    menu.Add(ID_INFORMATION, IDS_INFORMATION, count > 0);
    menu.Add(ID_EXIT, IDS_EXIT);
    // Track returns 0 when the menu is dismissed. A chosen entry is sent, not posted, so OnCommand
    // handles it before this returns.
    if (const WORD chosen = menu.Track(Handle()))
        SendMessageW(Handle(), WM_COMMAND, chosen, 0);
}
