#pragma once
// The keypad window inside the input panel: 18 keys in 6 columns and 3 rows. A tap sends the
// key's virtual key or character through the input-method callback, down on touch and up on
// release.

#include "platform/CWindow.h"
#include "platform/InputPanel.h"

#include <array>

inline constexpr const wchar_t* kKeypadClass = L"NumericWndClassV1.0";

class CDigitpaneWnd final : public CWindow {
public:
    static constexpr int kColumns = 6;
    static constexpr int kRows = 3;
    static constexpr int kKeys = kColumns * kRows;

    CDigitpaneWnd();
    ~CDigitpaneWnd() override;

    // Not reference-counted: the host keeps it alive while the method is selected.
    void SetCallback(IIMCallback* callback) { m_callback = callback; }
    // The key being held, or -1.
    int Pressed() const { return m_pressed; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Layout();
    void MakeCellImage();
    LRESULT OnPaint();
    LRESULT OnStylusDown(POINT point);
    LRESULT OnStylusUp();

    IIMCallback* m_callback { nullptr };
    std::array<RECT, kKeys> m_keys {};
    HDC m_cellDc { nullptr };
    HBITMAP m_cell { nullptr };
    HGDIOBJ m_cellPrevious { nullptr };
    int m_cellWidth { 0 };
    int m_cellHeight { 0 };
    HFONT m_font { nullptr };
    int m_pressed { -1 };
};
