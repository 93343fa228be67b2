/*
 * Draws the keypad and turns stylus taps into key events. Layout splits the client area into a
 * grid of kColumns by kRows equal cells and builds one shared bitmap of an unpressed key face.
 * OnPaint copies that face into each cell, or fills the held key white, then draws the label from
 * kKeyTable at the same index. OnStylusDown records the hit key in m_pressed and sends its down
 * event. OnStylusUp sends the up event for that recorded key and clears the mark.
 */
#include "CDigitpaneWnd.h"

#include "platform/System.h"
#include "platform/Text.h"

namespace {

// One key: the label painted on it and what a tap sends. virtualKey goes out with both kinds of
// key; character is used only when isCharacter is set.
struct Key {
    const wchar_t* label;
    bool isCharacter; // sends a character; otherwise a virtual key
    BYTE virtualKey;
    wchar_t character;
};

// Row-major, as the keys are laid out.
constexpr Key kKeyTable[CDigitpaneWnd::kKeys] = {
    { L"7", true, 0x37, L'7' }, { L"8", true, 0x38, L'8' }, { L"9", true, 0x39, L'9' },
    { L"0", true, 0x30, L'0' }, { L"\u00AB", false, 0x08, 0 }, { L"AC", false, 0x0D, 0 },
    { L"4", true, 0x34, L'4' }, { L"5", true, 0x35, L'5' }, { L"6", true, 0x36, L'6' },
    { L"\u2219", true, 0x2E, L'.' }, { L"\u00D7", true, 0x2A, L'*' }, { L"\u00F7", true, 0x2F, L'/' },
    { L"1", true, 0x31, L'1' }, { L"2", true, 0x32, L'2' }, { L"3", true, 0x33, L'3' },
    { L"=", true, 0x3D, L'=' }, { L"+", true, 0x2B, L'+' }, { L"-", true, 0x2D, L'-' },
};

// SendVirtualKey flags: silent key down, silent key up.
constexpr DWORD kSilentDown = 4;
constexpr DWORD kSilentUp = 6;
// SendCharEvents key states: down; up (previously down, no character).
constexpr UINT kCharDown = 0x80;
constexpr UINT kCharUp = 0x10040;

// Fills the one-pixel-high band from left to right at row y, shading from `from` to `to`.
// GradientFill takes 16-bit channels, so each 8-bit value is shifted into the high byte (255
// becomes 0xFF00). An empty or reversed span draws nothing.
void HorizontalGradient(HDC dc, int left, int right, int y, COLORREF from, COLORREF to)
{
    if (right <= left)
        return;
    TRIVERTEX v[2] = {
        { left, y, COLOR16(GetRValue(from) << 8), COLOR16(GetGValue(from) << 8), COLOR16(GetBValue(from) << 8), 0 },
        { right, y + 1, COLOR16(GetRValue(to) << 8), COLOR16(GetGValue(to) << 8), COLOR16(GetBValue(to) << 8), 0 },
    };
    GRADIENT_RECT r { 0, 1 };
    GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H);
}

// Edge -> centre over the left half, centre -> edge over the right half.
void MirroredRow(HDC dc, int width, int y, COLORREF edge, COLORREF centre)
{
    // With an odd width the right half gets the extra pixel: a width of 41 splits into 0..20 and
    // 20..41.
    HorizontalGradient(dc, 0, width / 2, y, edge, centre);
    HorizontalGradient(dc, width / 2, width, y, centre, edge);
}

// Moves a colour toward grey level g by taking 200/255 of each channel plus 55/255 of g. With g =
// 255, black gives 0 + 55 = 55, and 0x1E (30) gives 23 + 55 = 78.
COLORREF Gloss(COLORREF c, int g)
{
    const auto blend = [g](int channel) { return BYTE(channel * 200 / 255 + g * 55 / 255); };
    return RGB(blend(GetRValue(c)), blend(GetGValue(c)), blend(GetBValue(c)));
}

}

CDigitpaneWnd::CDigitpaneWnd()
{
    // 11-point bold in the screen's pixels per inch.
    LOGFONTW font {};
    // A negative height asks GDI for the character height rather than the cell height. At 96
    // pixels per inch, 11 * 96 / 72 = 14 pixels.
    font.lfHeight = -(11 * GetDeviceCaps(nullptr, LOGPIXELSY) / 72);
    font.lfWeight = FW_BOLD;
    font.lfQuality = CLEARTYPE_QUALITY;
    m_font = CreateFontIndirectW(&font);
}

CDigitpaneWnd::~CDigitpaneWnd()
{
    // The window goes first. The original bitmap is put back into the memory DC before the DC is
    // deleted, because GDI does not delete a bitmap that is still selected into a DC.
    Destroy();
    if (m_cellDc) {
        SelectObject(m_cellDc, m_cellPrevious);
        DeleteDC(m_cellDc);
    }
    if (m_cell)
        DeleteObject(m_cell);
    if (m_font)
        DeleteObject(m_font);
}

LRESULT CDigitpaneWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: return OnPaint();
    // Reports the background as erased, since OnPaint draws the keys over it.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: return OnStylusDown(POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
    case WM_LBUTTONUP: return OnStylusUp();
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

void CDigitpaneWnd::Layout()
{
    RECT client {};
    GetClientRect(Handle(), &client);
    // Integer division drops the remainder. A 240 x 80 client area gives 40 x 26 cells, so the
    // bottom 2 pixel rows belong to no key and taps there hit nothing.
    m_cellWidth = (client.right - client.left) / kColumns;
    m_cellHeight = (client.bottom - client.top) / kRows;
    // Key rectangles are row-major to match kKeyTable: row 1, column 3 is index 9, the dot key
    // that sends '.'.
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c)
            m_keys[std::size_t(r * kColumns + c)] = RECT { c * m_cellWidth, r * m_cellHeight, (c + 1) * m_cellWidth,
                                                           (r + 1) * m_cellHeight };
    }
    MakeCellImage();
}

// The face of an unpressed key: dark grey, a dark gradient with a gloss, and a light frame.
void CDigitpaneWnd::MakeCellImage()
{
    const int w = m_cellWidth;
    const int h = m_cellHeight;
    // An empty client area leaves no face to build.
    if (w <= 0 || h <= 0)
        return;
    m_cellDc = CreateCompatibleDC(nullptr);
    m_cell = CreateCompatibleBitmap(nullptr, w, h);
    m_cellPrevious = SelectObject(m_cellDc, m_cell);
    HBRUSH base = CreateSolidBrush(0x5A5A5A);
    const RECT all { 0, 0, w, h };
    FillRect(m_cellDc, &all, base);
    DeleteObject(base);

    // The lower half is drawn first: each row fades from black at the edges to 0x1E1E1E in the
    // middle. With h = 26, half = 13 and rows 13..25 are drawn here.
    const int half = h / 2;
    for (int y = half; y < h; ++y)
        MirroredRow(m_cellDc, w, y, RGB(0, 0, 0), 0x1E1E1E);
    // Upper rows repeat the lower ones, lightened by a gloss that fades downwards.
    const int fade = half > 0 ? 127 / half : 0;
    // The gloss starts at 255 and drops by fade = 127 / half each row. With half = 13, fade = 9,
    // and the last upper row uses 255 - 12 * 9 = 147. Row i reads its colours from row half + i,
    // so the lower half must already be drawn.
    for (int i = 0, g = 255; i < half; ++i, g -= fade) {
        const COLORREF edge = GetPixel(m_cellDc, 0, half + i);
        const COLORREF centre = GetPixel(m_cellDc, w / 2, half + i);
        MirroredRow(m_cellDc, w, i, Gloss(edge, g), Gloss(centre, g));
    }
    constexpr COLORREF frame = 0x808080;
    // A grey bottom row and right column, plus one grey pixel near each corner, make the light
    // frame.
    for (int x = 0; x < w; ++x)
        SetPixel(m_cellDc, x, h - 1, frame);
    for (int y = 0; y < h; ++y)
        SetPixel(m_cellDc, w - 1, y, frame);
    for (const POINT p : { POINT { 0, 0 }, POINT { 0, h - 2 }, POINT { w - 2, 0 }, POINT { w - 2, h - 2 } })
        SetPixel(m_cellDc, p.x, p.y, frame);
}

LRESULT CDigitpaneWnd::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    // The grid is built on the first paint, once the window has a size. An empty first key
    // rectangle means it has not been laid out yet.
    if (IsRectEmpty(&m_keys[0]))
        Layout();
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    for (int i = 0; i < kKeys; ++i) {
        RECT key = m_keys[std::size_t(i)];
        // The held key is filled white, except for its last column and row, and gets black text.
        // The other keys get the prepared face and white text.
        if (i == m_pressed) {
            const RECT inner { key.left, key.top, key.right - 1, key.bottom - 1 };
            FillRect(dc, &inner, white);
            SetTextColor(dc, RGB(0, 0, 0));
        } else {
            BitBlt(dc, key.left, key.top, m_cellWidth, m_cellHeight, m_cellDc, 0, 0, SRCCOPY);
            SetTextColor(dc, RGB(255, 255, 255));
        }
        DrawTextW(dc, kKeyTable[i].label, -1, &key, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    DeleteObject(white);
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(Handle(), &paint);
    return 0;
}

LRESULT CDigitpaneWnd::OnStylusDown(POINT point)
{
    // Capture keeps WM_LBUTTONUP coming to this window even after the stylus leaves it, so the
    // key's up event is still sent.
    SetCapture(Handle());
    // The first rectangle that holds the point wins. A tap outside every key sends nothing and
    // leaves m_pressed unchanged, but the window still repaints.
    for (int i = 0; i < kKeys; ++i) {
        if (!PtInRect(&m_keys[std::size_t(i)], point))
            continue;
        const Key& key = kKeyTable[i];
        // Nothing goes anywhere before the host has given its callback.
        if (m_callback) {
            if (key.isCharacter) {
                UINT state = kCharDown;
                UINT character = key.character;
                // A single character event: the key-state array and the character array each hold
                // one entry.
                m_callback->SendCharEvents(key.virtualKey, kCharDown, 1, &state, &character);
            } else {
                m_callback->SendVirtualKey(key.virtualKey, kSilentDown);
            }
        }
        // The key is marked as held even without a callback, so it still lights up.
        m_pressed = i;
        break;
    }
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
    return 0;
}

LRESULT CDigitpaneWnd::OnStylusUp()
{
    // The key first pressed goes up, wherever the stylus slid to.
    if (m_pressed >= 0 && m_callback) {
        const Key& key = kKeyTable[m_pressed];
        if (key.isCharacter) {
            UINT state = kCharUp;
            UINT character = key.character;
            m_callback->SendCharEvents(key.virtualKey, kCharUp, 1, &state, &character);
        } else {
            m_callback->SendVirtualKey(key.virtualKey, kSilentUp);
        }
    }
    // Capture and the held mark are cleared even when no up event was sent, so the next tap starts
    // from -1.
    ReleaseCapture();
    m_pressed = -1;
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
    return 0;
}
