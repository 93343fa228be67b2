#pragma once
// The calculator keypad page: a display over 20 keys (on the phone edition a cross of the
// eight operator keys, the digits coming from the phone's keypad), Done and Shift soft keys.
// Shift swaps four operator keys for the memory keys and the root until the next key. A key
// acted on from the keyboard shows pressed for 100 ms (a timer of the page, gone with it).
// A converter opens it with OpenKeypadPage, which hands the entry text back however the
// page closed.

#include "CCalculator.h"
#include "CalculatorKeys.h"
#include "CPage.h"

#include "CBitmapBuffer.h"

#include <array>

class CCalculatorDlg final : public CPage {
public:
    CCalculatorDlg();

    const CCalculator& Calculator() const { return m_calculator; }
    // The key shown pressed (-1: none), the shift state, and where key `key` is (empty: not
    // shown on this edition).
    int PressedKey() const { return m_pressed; }
    bool Shifted() const { return m_shift; }
    const RECT& KeyRect(int key) const { return m_keys[std::size_t(key)]; }
    // The display box in client coordinates.
    RECT DisplayRect() const;

private:
    void OnInit() override;
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;
    void OnKeyDown(WPARAM key) override;
    void OnKeyUp(WPARAM key) override;
    void OnChar(wchar_t ch) override;
    void OnBack() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void Layout();
    void MakeFaces();
    // The key's action (its shift action when shift is on).
    void Perform(int key);
    // Perform, shown pressed until the flash timer ends it.
    void Flash(int key);
    void EndFlash();
    void OnStylusDown(POINT point);
    void OnStylusUp();
    void DrawKey(HDC dc, int key, bool pressed) const;
    void Repaint();

    CCalculator m_calculator;
    std::array<RECT, kCalculatorKeys> m_keys {};
    int m_pressed { -1 };
    bool m_shift { false };
    CBitmapBuffer m_face;
    CBitmapBuffer m_pressedFace;
};

// The converters' keypad: runs a fresh keypad page over `owner` and puts its entry text into
// `calculator` (only the text; how the page closed does not matter).
void OpenKeypadPage(HWND owner, CCalculator& calculator);
