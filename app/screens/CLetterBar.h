#pragma once
// The place chooser's letter strip: A to Z in cells of equal width over the theme's glossy
// bar, the current letter large and bold. Setting a letter scrolls the strip so that it
// shows (halving the distance each frame, as the list does) and tells the parent with
// UM_LETTERCHOSEN (wParam the index). A tap chooses the letter under the stylus; a drag
// scrolls the strip. For the window thread.

#include "CBitmapBuffer.h"
#include "CFrameTimer.h"

#include "platform/CWindow.h"

#include <array>

class CLetterBar final : public CWindow {
public:
    static constexpr int kLetters = 26;

    bool Create(HWND parent, const RECT& rect);

    // 0..25 (A..Z); anything else is ignored.
    void SetLetter(int index);
    int Letter() const { return m_letter; }
    void Previous() { SetLetter(m_letter > 0 ? m_letter - 1 : kLetters - 1); }
    void Next() { SetLetter(m_letter < kLetters - 1 ? m_letter + 1 : 0); }
    // A typed character: a letter A–Z in either case chooses itself; with `multiTap` (the
    // phone edition) the digits 2–9 choose by multi-tap as on a phone keypad (2 → A B C,
    // ..., 9 → W X Y Z; the same digit again moves on in its group, another digit starts its
    // own group afresh). True when it chose a letter.
    bool TypeCharacter(wchar_t c, bool multiTap);

    int CellWidth() const;
    // The strip's scroll: x of cell 0, ≤ 0.
    int Offset() const { return m_offset; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnPaint();
    // The offset that shows the current letter whole.
    int TargetOffset() const;
    void Animate();

    int m_letter { 0 };
    int m_offset { 0 };
    CFrameTimer m_frames;
    bool m_dragging { false };
    int m_pressX { 0 };
    int m_lastX { 0 };
    std::array<int, 10> m_taps {};
    CBitmapBuffer m_bar;
};
