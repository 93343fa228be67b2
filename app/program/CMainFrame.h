#pragma once
// The program's main window: four full-size screens (the world clock list, the map, the
// time-zone page, the tools) between which the icon bar and the Left and Right keys move,
// the soft-key bar with Weather and Menu, the frame's popup menu, and the minute tick.
// It shows a loading text until its deferred start has built the rest.

#include "CIconBar.h"
#include "CScreenView.h"
#include "CSoftKeyBar.h"

#include "platform/Registry.h"

#include <array>
#include <memory>

class CMainFrame final : public CWindow {
public:
    // The class name of the frame: string 101, the program's name.
    static bool RegisterFrameClass(const wchar_t* className);

    CMainFrame();
    ~CMainFrame() override;

    bool Create(const wchar_t* className);

    // The screen shown, -1 before the deferred start.
    int CurrentScreen() const { return m_current; }
    CScreenView* Screen(int index) const;
    HWND MenuBar() const { return m_bar.Handle(); }
    CIconBar* IconBar() const { return m_iconBar.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnPaint();
    void OnStartup();
    void Layout();
    void SizeToWorkArea();
    void SwitchTo(int index);
    void UpdateWeatherKey();
    void OnKeyDown(WPARAM key, LPARAM lParam);
    void OnCommand(WORD command);
    void OnRefreshAll(WPARAM what);
    void ShowPopupMenu();
    // Add city, Add zone, Add user city: the chooser (and the wizard), then the new place.
    void AddPlace(WORD command);
    // The selection or the list changed under the current screen.
    void PlacesChanged();

    HREGNOTIFY m_timeNotification { nullptr };
    HREGNOTIFY m_hueNotification { nullptr };
    std::unique_ptr<CIconBar> m_iconBar;
    int m_current { -1 };
    CScreenView* m_currentScreen { nullptr };
    std::array<std::unique_ptr<CScreenView>, eScreenCount> m_screens;
    CSoftKeyBar m_bar;
    bool m_active { true };
    bool m_started { false };
};

// The menu bar's height in pixels, measured at the deferred start.
int MenuBarHeight();
