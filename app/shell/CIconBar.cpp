/*
 * Runs the bottom icon bar. Create sizes it to the screen width and loads the three icons for the
 * display density. Layout splits that width into four cells and builds the bitmap, and
 * ThemeChanged makes the bar and highlight strips from the theme colours. Render composes strip,
 * highlight, clock and icons into the bitmap, which WM_PAINT only copies. Taps, drags and
 * Left/Right keys all go through Select, which alone changes the selection and tells the parent.
 */
#include "CIconBar.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"
#include "ThemeDrawing.h"

#include "DeviceFlags.h"
#include "ImageIds.h"

#include "platform/CPaintDC.h"
#include "platform/System.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kClassName = L"HoravistaIconBar";

}

bool CIconBar::Create(HWND parent, int height)
{
    RegisterWindowClass(kClassName);
    m_cellHeight = height;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    if (!CWindow::Create(kClassName, L"", 0, RECT { 0, 0, width, height }, parent))
        return false;
    // Each icon is the image for the display density; cells 1 to 3 show them in this order.
    const bool hiRes = IsHiRes();
    const int ids[3] = { ImageId::kIconBarMap, ImageId::kIconBarZone, ImageId::kIconBarTools };
    for (int i = 0; i < 3; ++i)
        m_icons[i].LoadPngAlpha(UINT(ImageForDensity(ids[i], hiRes)), ImageLibrary());
    Layout();
    return true;
}

void CIconBar::Select(int cell)
{
    if (cell < 0 || cell >= kCells || cell == m_selected)
        return;
    // The selection is stored before the parent is told, because the parent's UM_VIEWSELECTED
    // handler reads Selected().
    m_selected = cell;
    SendMessageW(GetParent(Handle()), UM_VIEWSELECTED, 0, 0);
    Render();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CIconBar::Layout()
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    // Nothing to rebuild while the width is unchanged; the first call always proceeds because the
    // bitmap is still empty.
    if (m_bitmap.Width() == width && !m_bitmap.IsEmpty())
        return;
    // Integer cells: a 480-pixel screen gives 120-pixel cells, and any remainder is left past the
    // last cell.
    m_cellWidth = width / kCells;
    m_bitmap.Create(width, m_cellHeight);
    // The strips depend on the new widths, so they are remade here, which also renders.
    ThemeChanged();
    RECT rect {};
    GetWindowRect(Handle(), &rect);
    // Only the top-left corner is converted into the parent's coordinates, so the bar keeps its
    // place and only its size changes.
    ScreenToClient(GetParent(Handle()), reinterpret_cast<POINT*>(&rect));
    MoveWindow(Handle(), rect.left, rect.top, width, m_cellHeight, FALSE);
}

void CIconBar::ThemeChanged()
{
    const CAppSettings& settings = CAppSettings::Instance();
    MakeGlossyBar(m_strip, m_bitmap.Width(), m_cellHeight, settings.Colour(eBarEdge), settings.Colour(eBarCentre));
    MakeGlossyBar(m_highlight, m_cellWidth, m_cellHeight, settings.Colour(eHighlightEdge), settings.Colour(eHighlightCentre));
    Render();
}

void CIconBar::Render()
{
    if (m_bitmap.IsEmpty())
        return;
    HDC dc = m_bitmap.Dc();
    m_strip.Blit(dc, 0, 0);
    m_highlight.Blit(dc, m_selected * m_cellWidth, 0);

    // Cell 0: the device's local time in the accent digits.
    SYSTEMTIME now {};
    GetLocalTime(&now);
    const CDigitClock& clock = CAppSettings::Instance().AccentDigits();
    // Centred in cell 0 and read again at each Render, so the frame's timer ticks keep it current.
    clock.Draw(dc, now, (m_cellWidth - clock.Width()) / 2, (m_cellHeight - clock.Height()) / 2);
    for (int i = 0; i < 3; ++i) {
        const CBitmapBuffer& icon = m_icons[i];
        // Icon i is centred in cell i + 1.
        icon.Blit(dc, (m_cellWidth - icon.Width()) / 2 + (i + 1) * m_cellWidth, (m_cellHeight - icon.Height()) / 2);
    }
}

LRESULT CIconBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        CPaintDC paint(Handle());
        m_bitmap.Blit(paint.dc, 0, 0);
        return 0;
    }
    // Paint copies the whole bitmap, so erasing is skipped.
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT: Previous(); return 0;
        case VK_RIGHT: Next(); return 0;
        case VK_UP:
        case VK_DOWN: PostMessageW(GetParent(Handle()), message, wParam, lParam); return 0;
        }
        return 0;
    case WM_LBUTTONDOWN:
        // Capture keeps mouse moves coming while the stylus drags off the bar, so the selection
        // follows it.
        SetCapture(Handle());
        SelectAt(GET_X_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == Handle())
            SelectAt(GET_X_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == Handle()) {
            SelectAt(GET_X_LPARAM(lParam));
            ReleaseCapture();
        }
        return 0;
    case WM_COMMAND:
        // Commands that reach the bar belong to the frame.
        return SendMessageW(GetParent(Handle()), message, wParam, lParam);
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

void CIconBar::SelectAt(int x)
{
    // Negative x, possible under capture, is ignored; x past the last cell is clamped, e.g.
    // 120-pixel cells and x = 500 give 4, clamped to 3.
    if (m_cellWidth > 0 && x >= 0)
        Select(std::min(x / m_cellWidth, kCells - 1));
}
