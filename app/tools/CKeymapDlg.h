#pragma once
// The key-assignment page: which hardware key stands for each of the calculator's 18
// actions in the converters. The upper half explains, the lower half is a grid of 6 × 3
// cells, one per slot; pressing a key assigns it to the selected slot (taking it from any
// other slot) and selects the next one. Clear frees every slot, Done closes; the map is
// edited in place and saved with the settings.

#include "CalculatorKeys.h"
#include "CPage.h"

#include "CBitmapBuffer.h"

class CKeymapDlg final : public CPage {
public:
    explicit CKeymapDlg(Keymap& map);

    int Selected() const { return m_selected; }
    // Cell of `slot` in client coordinates.
    RECT CellRect(int slot) const;

private:
    void OnInit() override;
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;
    void OnKeyDown(WPARAM key) override;
    void OnChar(wchar_t ch) override;
    void OnBack() override {} // Back is a key like any other here: it closes nothing
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void MakeCellImage();
    void Select(int slot);

    Keymap& m_map;
    int m_selected { 0 };
    CBitmapBuffer m_cell;
};

// Opens the page over `owner` on the settings' key map (the settings page's key row).
void OpenKeymapPage(HWND owner);
