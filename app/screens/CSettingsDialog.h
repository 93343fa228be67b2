#pragma once
// The settings page: one row per choice, each with a round mark when it is in force, in
// groups (theme; 12/24 hours; temperature; wind speed; icon bar; the calculator's hardware
// keys). Up and Down move the selection; Enter or a tap applies a row; Done closes.
//
// A theme row marks itself before the theme is derived, then every screen is refreshed;
// hiding the icon bar asks first (a yes/no message page); the frame lays itself out again
// when the bar comes or goes. Every change is written to the registry at once, so an end
// without the shutdown loses nothing.

#include "CListPage.h"

#include "CBitmapBuffer.h"

class CSettingsDialog final : public CListPage {
public:
    // The rows by their number; eKeymapRow exists only on a device with a hardware keyboard
    // and when the program has the key assignment page to open.
    enum eRow {
        eDeviceThemeRow, eBlackThemeRow, eWhiteThemeRow, e24HoursRow, e12HoursRow, eCelsiusRow,
        eFahrenheitRow, eMphRow, eKmhRow, eShowIconBarRow, eHideIconBarRow, eKeymapRow
    };
    // Opens the calculator's key assignment page over `owner`.
    using KeymapOpener = void (*)(HWND owner);

    explicit CSettingsDialog(KeymapOpener keymap = nullptr);

    int RowCount() const { return m_keymap ? eKeymapRow + 1 : eKeymapRow; }
    // What Enter does on `row`.
    void Apply(int row);
    // Whether `row`'s option is in force (its mark is filled).
    static bool IsMarked(int row);

private:
    void OnInit() override;
    void OnKeyDown(WPARAM key) override;
    void OnRowTapped(int row) override;
    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The marks in the theme's colour.
    void LoadMarks();
    void ApplyTheme(int theme);

    KeymapOpener m_keymap;
    CBitmapBuffer m_on;
    CBitmapBuffer m_off;
};
