#pragma once
// One of the four main screens: a borderless child of the main frame filling the area above
// the icon bar. The frame shows one at a time and tells it what changed.

#include "platform/CWindow.h"

// The screens by their index: the icon bar's cells and the "View" setting.
enum eScreen { eClockListScreen = 0, eMapScreen = 1, eZoneScreen = 2, eToolsScreen = 3, eScreenCount = 4 };

class CScreenView : public CWindow {
public:
    // Makes the screen's window as a child of the frame.
    virtual bool Create(HWND frame, const RECT& rect) = 0;
    // Show the window and bring its contents up to date.
    virtual void Activate() { ShowWindow(Handle(), SW_SHOW); }
    // Hide the window and stop any timer of the screen.
    virtual void Deactivate() { ShowWindow(Handle(), SW_HIDE); }
    // The place list gained or lost a place, or its selection moved.
    virtual void PlacesChanged() {}
    // The theme, a unit or a display setting changed.
    virtual void ThemeChanged() {}
    // The minute changed.
    virtual void Tick() {}

protected:
    // Return on a screen: the frame's Weather command opens the selected city's weather page.
    void OpenWeather() const;
};
