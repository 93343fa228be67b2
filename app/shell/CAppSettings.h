#pragma once
// The program-wide settings object: the user's settings, the theme's colours and images,
// the screens' back buffer and background, and the place list. Created on first access
// (reading the settings, loading the place list, building the theme) and destroyed at
// exit (saving the settings first). For the window thread.

#include "Settings.h"
#include "ThemeColours.h"

#include "CBitmapBuffer.h"
#include "CAnalogClock.h"
#include "CDigitClock.h"
#include "CPlaceList.h"

#include "platform/Windows.h"

#include <array>
#include <memory>

class CAppSettings {
public:
    // The twelve themed arrow bitmaps: up, down, left, right, normal and pressed, and a
    // second set of up and down.
    enum eArrow {
        eArrowUp, eArrowDown, eArrowLeft, eArrowRight,
        eArrowUpPressed, eArrowDownPressed, eArrowLeftPressed, eArrowRightPressed,
        eArrowUp2, eArrowDown2, eArrowUp2Pressed, eArrowDown2Pressed, eArrowCount
    };
    static constexpr int kToolIcons = 8;

    static CAppSettings& Instance();
    // Saves the settings and frees everything (program exit).
    static void DestroyInstance();

    Settings& Values() { return m_settings; }
    const Settings& Values() const { return m_settings; }
    void Load();
    bool Save() const;

    // Derives the colours and themed images of theme 0 (black), 1 (white) or 2 (device).
    void SetTheme(int theme);
    int Theme() const { return m_settings.theme; }
    // The 12- or 24-hour clock, for the digit clocks at once.
    void SetUse24(bool use24);
    // The device's hue index, read again from the registry at each SetTheme.
    int HueIndex() const { return m_hueIndex; }
    COLORREF Colour(eThemeColour colour) const { return m_colours[colour]; }

    // The main frame's client size: the back buffer and background strip follow it.
    void SetClientSize(int width, int height);
    const RECT& ClientRect() const { return m_client; }
    CBitmapBuffer& BackBuffer() { return m_backBuffer; }
    // The back buffer's context, grown first to at least width × height (a page or a list
    // composes at its place in its window).
    HDC ComposeBuffer(int width, int height);
    // The back buffer for a child window of `width` × `height` composing at its place in its
    // parent: `area` is that place, already filled with the theme background.
    HDC ComposeChild(HWND child, int width, int height, RECT& area);

    // The theme background over `rect` of the client area (black, white, or the device
    // theme's vertical gradient).
    void FillBackground(HDC dc, const RECT& rect) const;
    // The background of a page of its own size.
    void FillWindowBackground(HDC dc, HWND window) const;
    // The line that ends a row or a header, at row y across `width`.
    void DrawSeparator(HDC dc, int y, int width) const;
    // A glossy bar of the theme's highlight colours, `width` × `height`.
    const CBitmapBuffer& HighlightStrip(int width, int height);

    // An analog clock's hands in the theme's colours: grey with a grey-blue second hand on
    // the white theme; white with a grey second hand on the black one; white with a second
    // hand in the background's end colour on the device theme.
    void ColourHands(CAnalogClock& clock) const;
    // Digit clocks in DigitColour and AccentText.
    const CDigitClock& Digits() const { return *m_digits; }
    const CDigitClock& AccentDigits() const { return *m_accentDigits; }
    // Their strips: magenta where nothing is drawn, the digits in their colour.
    const CBitmapBuffer& DigitStrip(bool accent) const { return m_digitImages[accent ? 1 : 0]; }
    const CBitmapBuffer& Arrow(eArrow arrow) const { return m_arrows[arrow]; }
    const CBitmapBuffer& ToolIcon(int tool) const { return m_toolIcons[std::size_t(tool)]; }

    CPlaceList& Places() { return *m_places; }

    ~CAppSettings();

private:
    CAppSettings();
    void LoadThemedImages();
    void RebuildBackground();

    Settings m_settings;
    int m_hueIndex { 0 };
    ThemeColours m_colours {};
    RECT m_client {};
    CBitmapBuffer m_backBuffer;
    // Column 0: the background gradient; column 1: its lighter variant for etched lines.
    CBitmapBuffer m_strip;
    CBitmapBuffer m_highlight;
    CBitmapBuffer m_digitImages[2];
    std::unique_ptr<CDigitClock> m_digits;
    std::unique_ptr<CDigitClock> m_accentDigits;
    std::array<CBitmapBuffer, eArrowCount> m_arrows;
    std::array<CBitmapBuffer, kToolIcons> m_toolIcons;
    std::unique_ptr<CPlaceList> m_places;
};
