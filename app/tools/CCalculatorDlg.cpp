/*
 * Runs the keypad page. It places the 20 keys (a five-column grid on the Pocket PC edition, a
 * cross of eight keys otherwise), draws a display over them, and routes stylus, key and character
 * input to the key table's actions on its own CCalculator. Perform picks a key's action, or its
 * shift action while shift is on. Flash does the same and marks the key pressed until a 100 ms
 * timer clears it, while a tapped key stays pressed until the stylus lifts. Both the timer's end
 * and the stylus lift also turn shift off, so shift lasts for one key. Every change ends in
 * Repaint, and PaintBody redraws everything from m_calculator, m_keys, m_pressed and m_shift.
 */
#include "CCalculatorDlg.h"

#include "CAppSettings.h"
#include "ResourceIds.h"
#include "ThemeDrawing.h"

#include "CAppFonts.h"
#include "DeviceFlags.h"
#include "Scale.h"

#include "platform/InputPanel.h"
#include "platform/Module.h"
#include "platform/Text.h"

namespace {

constexpr UINT_PTR kFlashTimer = 5002;
constexpr UINT kFlashMilliseconds = 100;
// The faces' corners: left out when a face is drawn.
constexpr COLORREF kFaceKey = 0x00FFFF;
constexpr COLORREF kFaceEdge = 0x808080;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The keys the phone edition shows (a cross round "="), with their column from the centre.
struct PhoneKey {
    int key;
    int row;
    int column; // [-1, 2]
};
constexpr PhoneKey kPhoneKeys[] = {
    { 8, 0, 0 },   { 3, 0, 2 },                  // × and C
    { 13, 1, -1 }, { 19, 1, 0 }, { 9, 1, 1 },    // + = ÷
    { 14, 2, 0 },                                // -
    { 16, 3, -1 }, { 4, 3, 1 },                  // . and AC
};

// Builds a key face in three steps: the glossy bar in the settings' bar colours, then a one-pixel
// grey frame, then its four corner pixels set to the transparent key colour. BlitTransparent
// leaves those corners out, so the key looks rounded. It returns false, with no frame drawn, when
// the bar cannot be made.
bool MakeFace(CBitmapBuffer& face, int width, int height)
{
    const CAppSettings& settings = CAppSettings::Instance();
    if (!MakeGlossyBar(face, width, height, settings.Colour(eBarEdge), settings.Colour(eBarCentre)))
        return false;
    HDC dc = face.Dc();
    for (int x = 0; x < width; ++x) {
        SetPixel(dc, x, 0, kFaceEdge);
        SetPixel(dc, x, height - 1, kFaceEdge);
    }
    for (int y = 0; y < height; ++y) {
        SetPixel(dc, 0, y, kFaceEdge);
        SetPixel(dc, width - 1, y, kFaceEdge);
    }
    for (const POINT corner : { POINT { 0, 0 }, POINT { width - 1, 0 }, POINT { 0, height - 1 }, POINT { width - 1, height - 1 } })
        SetPixel(dc, corner.x, corner.y, kFaceKey);
    return true;
}

// Draws one vertically centred line with no prefix handling, then puts the DC's previous font
// back.
void DrawLabel(HDC dc, const wchar_t* text, RECT rect, HFONT font, UINT align)
{
    HGDIOBJ old = SelectObject(dc, font);
    DrawTextW(dc, text, -1, &rect, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

} // namespace

CCalculatorDlg::CCalculatorDlg() : CPage(IDR_CALCULATOR) {}

void CCalculatorDlg::OnInit()
{
    MakeFaces();
    Layout();
}

// The pressed face is 10 scaled pixels wider and taller than the normal one. This matches the 5
// scaled pixels DrawKey inflates a pressed key by on each side.
void CCalculatorDlg::MakeFaces()
{
    MakeFace(m_face, ScaleX(38), ScaleY(28));
    MakeFace(m_pressedFace, ScaleX(38) + ScaleX(10), ScaleY(28) + ScaleY(10));
}

// Keys are w × h with 4 scaled pixels between them. On the Pocket PC edition key k sits in column
// k % 5 and row k / 5, and the grid is centred because half of five keys and four gaps is 2.5w +
// 8. Key 13, for example, is column 3, row 2. On the phone only kPhoneKeys get a rect, with column
// 0 centred. The other rects stay empty, so those keys are never hit or drawn.
void CCalculatorDlg::Layout()
{
    RECT client {};
    GetClientRect(Handle(), &client);
    const int w = ScaleX(38);
    const int h = ScaleX(28);
    const int stepX = w + ScaleX(4);
    const int stepY = h + ScaleX(4);
    // With unscaled sizes (w 38, h 28), top comes to half the client height minus 48: 14 − 56 − 4
    // − 2.
    const int top = client.bottom / 2 + h / 2 - 2 * h - ScaleX(4) - ScaleX(2);
    m_keys.fill(RECT {});
    if (IsPocketPC()) {
        const int left = client.right / 2 - (w / 2 + 2 * w + ScaleX(8));
        for (int key = 0; key < kCalculatorKeys; ++key) {
            const int x = left + (key % 5) * stepX;
            const int y = top + (key / 5) * stepY;
            m_keys[std::size_t(key)] = RECT { x, y, x + w, y + h };
        }
        return;
    }
    for (const PhoneKey& k : kPhoneKeys) {
        const int x = client.right / 2 - w / 2 + k.column * stepX;
        const int y = top + k.row * stepY;
        m_keys[std::size_t(k.key)] = RECT { x, y, x + w, y + h };
    }
}

// The display is one line of the bold 20 font tall (the height of "0") plus 5 scaled pixels. It is
// inset 5 scaled pixels from the client's top, left and right. Measuring it needs a window DC with
// that font selected.
RECT CCalculatorDlg::DisplayRect() const
{
    RECT client {};
    GetClientRect(Handle(), &client);
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Bold20());
    SIZE zero {};
    GetTextExtentPoint32W(dc, L"0", 1, &zero);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    const int inset = ScaleY(5);
    return RECT { client.left + inset, client.top + inset, client.right - inset, client.top + inset + zero.cy + ScaleY(5) };
}

// WM_SIZE recomposes the settings' drawing buffer for the new client size before laying the keys
// out again, and it is not passed on to CPage. WM_DESTROY kills the flash timer and then still
// reaches CPage.
LRESULT CCalculatorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Every key is wanted, so arrows and Return reach the page's key handlers instead of dialog
    // navigation.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_SIZE:
        CAppSettings::Instance().ComposeBuffer(LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)));
        Layout();
        return 0;
    case WM_TIMER:
        if (wParam == kFlashTimer)
            EndFlash();
        return 0;
    case WM_LBUTTONDOWN:
        OnStylusDown(POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        return 0;
    case WM_LBUTTONUP: OnStylusUp(); return 0;
    case WM_DESTROY: KillTimer(Handle(), kFlashTimer); break;
    }
    return CPage::WindowProc(message, wParam, lParam);
}

void CCalculatorDlg::OnCommand(WORD command)
{
    switch (command) {
    case IDOK:
    case ID_DONE:
        // The input panel goes down before the page ends.
        SipShowIM(SIPF_OFF);
        End(command);
        break;
    case ID_SHIFT:
        m_shift = !m_shift;
        Repaint();
        break;
    default: break;
    }
}

void CCalculatorDlg::Perform(int key)
{
    // The keypad table is indexed by key number, so key must lie in [0, kCalculatorKeys).
    const CalculatorKey& k = kCalculatorKeypad[std::size_t(key)];
    (m_shift ? k.shiftAction : k.action)(m_calculator);
}

void CCalculatorDlg::Flash(int key)
{
    Perform(key);
    m_pressed = key;
    Repaint();
    // Each key restarts the 100 ms.
    SetTimer(Handle(), kFlashTimer, kFlashMilliseconds, nullptr);
}

// Ending the flash also ends shift, so a shifted key pressed from the keyboard acts only once.
void CCalculatorDlg::EndFlash()
{
    KillTimer(Handle(), kFlashTimer);
    m_pressed = -1;
    m_shift = false;
    Repaint();
}

// The first key whose rect holds the point is marked pressed and acted on at once. A tap on no key
// only clears the pressed mark. Shift stays on until OnStylusUp.
void CCalculatorDlg::OnStylusDown(POINT point)
{
    m_pressed = -1;
    for (int key = 0; key < kCalculatorKeys; ++key) {
        if (PtInRect(&m_keys[std::size_t(key)], point)) {
            m_pressed = key;
            Perform(key);
            break;
        }
    }
    Repaint();
}

void CCalculatorDlg::OnStylusUp()
{
    m_pressed = -1;
    m_shift = false;
    Repaint();
}

void CCalculatorDlg::OnKeyDown(WPARAM key)
{
    if (key == VK_DELETE) {
        m_calculator.Backspace();
        Repaint();
    }
}

void CCalculatorDlg::OnKeyUp(WPARAM key)
{
    // The navigation keys are the four operators (the memory keys and the root with shift).
    switch (key) {
    case VK_LEFT: Flash(13); break;
    case VK_UP: Flash(8); break;
    case VK_RIGHT: Flash(9); break;
    case VK_DOWN: Flash(14); break;
    default: break;
    }
}

// Backspace (8) edits without a flash, and Return (13) presses "=" (key 19). Other characters go
// through the keypad's character map. One it does not map changes nothing except the repaint.
void CCalculatorDlg::OnChar(wchar_t ch)
{
    // A phone has no point or clear key: its "*" and "#" are those, as their keys' hints say.
    if (!IsPocketPC() && (ch == L'*' || ch == L'#'))
        Flash(ch == L'*' ? 16 : 4);
    else if (ch == 8)
        m_calculator.Backspace();
    else if (ch == 13)
        Flash(19);
    else if (const int key = KeypadKeyOfChar(ch); key >= 0)
        Flash(key);
    Repaint();
}

void CCalculatorDlg::OnBack()
{
    m_calculator.Backspace();
    Repaint();
}

void CCalculatorDlg::Repaint()
{
    InvalidateRect(Handle(), nullptr, FALSE);
}

// The label is the shift label while shift is on. A pressed key is drawn larger, in the bigger
// face and the bold 18 font; an unpressed one uses bold 12. On the phone, the unpressed point, AC
// and C keys also show the phone key's hint in bold 8, at the left or right edge.
void CCalculatorDlg::DrawKey(HDC dc, int key, bool pressed) const
{
    const CalculatorKey& k = kCalculatorKeypad[std::size_t(key)];
    const wchar_t* label = m_shift ? k.shiftLabel : k.label;
    RECT rect = m_keys[std::size_t(key)];
    const CAppFonts& fonts = CAppFonts::Instance();
    if (pressed) {
        InflateRect(&rect, ScaleX(5), ScaleX(5));
        m_pressedFace.BlitTransparent(dc, rect.left, rect.top, kFaceKey);
    } else {
        m_face.BlitTransparent(dc, rect.left, rect.top, kFaceKey);
    }
    DrawLabel(dc, label, rect, pressed ? fonts.Bold18() : fonts.Bold12(), DT_CENTER);
    if (pressed || IsPocketPC())
        return;
    // The phone's own keys for the point, AC and backspace.
    const wchar_t* hint = key == 16 ? L"*" : key == 4 ? L"#" : key == 3 ? L"\u00AB" : nullptr;
    if (hint)
        DrawLabel(dc, hint, rect, fonts.Bold8(), key == 16 ? DT_LEFT : DT_RIGHT);
}

// The display is filled with the selection colour 2 scaled pixels inside DisplayRect, and the
// entry is drawn right-aligned in it. Unpressed keys are drawn first and the pressed one last, so
// its larger face lies over its neighbours. Keys with empty rects are skipped.
void CCalculatorDlg::PaintBody(HDC dc, const RECT&)
{
    const CAppSettings& settings = CAppSettings::Instance();
    RECT display = DisplayRect();
    InflateRect(&display, -ScaleY(2), -ScaleY(2));
    HBRUSH fill = CreateSolidBrush(settings.Colour(eSelectionFill));
    FillRect(dc, &display, fill);
    DeleteObject(fill);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eSelectionText));
    const std::wstring entry = Device::FromUtf8(m_calculator.Entry());
    DrawLabel(dc, entry.c_str(), display, CAppFonts::Instance().Bold20(), DT_RIGHT);

    SetTextColor(dc, kWhite);
    for (int key = 0; key < kCalculatorKeys; ++key) {
        if (key != m_pressed && !IsRectEmpty(&m_keys[std::size_t(key)]))
            DrawKey(dc, key, false);
    }
    if (m_pressed >= 0 && !IsRectEmpty(&m_keys[std::size_t(m_pressed)]))
        DrawKey(dc, m_pressed, true);
}

// The page runs with its own calculator. Run returns when the page ends, and its entry is copied
// into calculator whatever command ended it.
void OpenKeypadPage(HWND owner, CCalculator& calculator)
{
    CCalculatorDlg page;
    page.Run(owner);
    calculator.SetEntry(page.Calculator().Entry());
}
