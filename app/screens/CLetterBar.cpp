/*
 * Shows a strip of letter cells of fixed width, scrolled horizontally by m_offset. A letter is
 * chosen by a tap, a typed letter or multi-tap on the phone keys 2 to 9. Each choice is sent to
 * the parent as UM_LETTERCHOSEN and starts the frame timer. The timer moves the strip half the way
 * to the offset that shows the chosen cell, until it gets there. Dragging scrolls the strip
 * directly, pauses the animation and keeps the release from counting as a tap.
 */
#include "CLetterBar.h"

#include "CAppSettings.h"
#include "ProgramMessages.h"
#include "ThemeDrawing.h"

#include "CAppFonts.h"
#include "Scale.h"

#include "platform/CPaintDC.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const wchar_t* kClassName = L"HoravistaLetterBar";
// The letters of the phone keys 2..9.
constexpr const wchar_t* kKeyLetters[10] = { L"", L"", L"ABC", L"DEF", L"GHI", L"JKL", L"MNO", L"PQRS", L"TUV", L"WXYZ" };

}

bool CLetterBar::Create(HWND parent, const RECT& rect)
{
    RegisterWindowClass(kClassName);
    return CWindow::Create(kClassName, L"", WS_VISIBLE, rect, parent);
}

int CLetterBar::CellWidth() const
{
    return ScaleX(28);
}

void CLetterBar::SetLetter(int index)
{
    // An index out of range changes nothing and sends nothing.
    if (index < 0 || index >= kLetters)
        return;
    m_letter = index;
    Animate();
    InvalidateRect(Handle(), nullptr, FALSE);
    // The parent hears of the letter synchronously, after the repaint is requested.
    if (HWND parent = GetParent(Handle()))
        SendMessageW(parent, UM_LETTERCHOSEN, WPARAM(index), 0);
}

bool CLetterBar::TypeCharacter(wchar_t c, bool multiTap)
{
    if (c >= L'a' && c <= L'z')
        c = wchar_t(c - L'a' + L'A');
    if (c >= L'A' && c <= L'Z') {
        SetLetter(c - L'A');
        return true;
    }
    // Digits count only in multi-tap mode, and only 2 to 9, so the empty entries for 0 and 1 are
    // never indexed.
    if (!multiTap || c < L'2' || c > L'9')
        return false;
    const int digit = c - L'0';
    // Pressing another key resets the count of every other key. Pressing 7 five times gives P, Q,
    // R, S and then P again, because 4 % 4 = 0. A 2 in between starts 7 over at P.
    for (int other = 0; other < 10; ++other) {
        if (other != digit)
            m_taps[std::size_t(other)] = 0;
    }
    const std::wstring_view letters = kKeyLetters[digit];
    int& taps = m_taps[std::size_t(digit)];
    SetLetter(letters[std::size_t(taps) % letters.size()] - L'A');
    ++taps;
    return true;
}

int CLetterBar::TargetOffset() const
{
    RECT client {};
    GetClientRect(Handle(), &client);
    const int width = client.right;
    const int left = m_offset + m_letter * CellWidth();
    // A fully visible cell keeps the current offset. Otherwise the strip shifts just enough to
    // bring the cell to the nearer edge. With cells 28 wide, width 100, offset 0 and letter 5, the
    // cell's left edge is 140, so the target is 100 − 168 = −68 and the cell spans 72 to 100.
    int target = m_offset;
    if (left < 0)
        target = -m_letter * CellWidth();
    else if (left + CellWidth() > width)
        target = width - (m_letter + 1) * CellWidth();
    // The offset never goes above 0, and the last cell never moves left of the right edge. When
    // every cell fits, both bounds are 0.
    return std::clamp(target, std::min(0, width - kLetters * CellWidth()), 0);
}

void CLetterBar::Animate()
{
    // The timer runs only while there is distance left, and it stops once the target is reached.
    m_frames.Run(Handle(), TargetOffset() != m_offset);
}

LRESULT CLetterBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: return OnPaint();
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
        if (CFrameTimer::IsFrame(wParam) && !m_dragging) {
            // Half of the way each frame: 100 → 50 → 25 → ... → 0.
            const int distance = TargetOffset() - m_offset;
            // When half the distance rounds to zero (±1), the whole remainder is taken, so the
            // strip lands exactly on the target.
            m_offset += distance / 2 != 0 ? distance / 2 : distance;
            Animate();
            InvalidateRect(Handle(), nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(Handle());
        m_pressX = m_lastX = GET_X_LPARAM(lParam);
        m_dragging = false;
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() != Handle())
            return 0;
        // A drag starts only after the pointer has moved more than 10 scaled pixels from the
        // press. Before that, the release counts as a tap.
        if (!m_dragging && std::abs(GET_X_LPARAM(lParam) - m_pressX) > ScaleX(10))
            m_dragging = true;
        if (m_dragging) {
            RECT client {};
            GetClientRect(Handle(), &client);
            // The drag keeps the same bounds as TargetOffset.
            m_offset = std::clamp(m_offset + GET_X_LPARAM(lParam) - m_lastX,
                                  std::min<int>(0, client.right - kLetters * CellWidth()), 0);
            InvalidateRect(Handle(), nullptr, FALSE);
        }
        m_lastX = GET_X_LPARAM(lParam);
        return 0;
    case WM_LBUTTONUP: {
        const bool captured = GetCapture() == Handle();
        ReleaseCapture();
        if (captured && !m_dragging)
            SetLetter((GET_X_LPARAM(lParam) - m_offset) / CellWidth());
        m_dragging = false;
        return 0;
    }
    // Stops the timer with the window.
    case WM_DESTROY: m_frames.Run(Handle(), false); return 0;
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

LRESULT CLetterBar::OnPaint()
{
    CPaintDC paint(Handle());
    CAppSettings& settings = CAppSettings::Instance();
    // The glossy bar is rebuilt only when the size changes.
    if (m_bar.IsEmpty() || m_bar.Width() != paint.Width() || m_bar.Height() != paint.Height())
        MakeGlossyBar(m_bar, paint.Width(), paint.Height(), settings.Colour(eBarEdge), settings.Colour(eBarCentre));
    // The bar and the letters are composed in a shared buffer and copied to the window in one
    // BitBlt.
    HDC buffer = settings.ComposeBuffer(paint.Width(), paint.Height());
    m_bar.Blit(buffer, 0, 0);
    SetBkMode(buffer, TRANSPARENT);
    SetTextColor(buffer, settings.Colour(eAccentText));
    const CAppFonts& fonts = CAppFonts::Instance();
    for (int i = 0; i < kLetters; ++i) {
        RECT cell { m_offset + i * CellWidth(), 0, m_offset + (i + 1) * CellWidth(), paint.Height() };
        // Cells wholly outside the window are skipped. The chosen letter is drawn in the 20-point
        // bold font.
        if (cell.right < 0 || cell.left > paint.Width())
            continue;
        HGDIOBJ old = SelectObject(buffer, i == m_letter ? fonts.Bold20() : fonts.Regular9());
        const wchar_t letter[2] = { wchar_t(L'A' + i), 0 };
        DrawTextW(buffer, letter, 1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        SelectObject(buffer, old);
    }
    BitBlt(paint.dc, 0, 0, paint.Width(), paint.Height(), buffer, 0, 0, SRCCOPY);
    return 0;
}
