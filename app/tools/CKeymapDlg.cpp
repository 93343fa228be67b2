/*
 * Implements the key-assignment page. The upper half of the client area holds the description. The
 * lower half holds the slot cells, which CellRect places in rows of kColumns. Arrow keys and taps
 * move m_selected through Select, which repaints the whole page. Characters are passed to
 * AssignKey on the Keymap held by reference, so the page edits the caller's map directly. m_cell
 * is a pre-drawn unselected cell, rebuilt whenever the page is resized.
 */
#include "CKeymapDlg.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "Scale.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 3;
constexpr COLORREF kCellFill = 0x1E1E1E;
constexpr COLORREF kCellLine = 0x808080;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// What a cell shows for the key assigned to it.
std::wstring KeyText(DWORD ch)
{
    // Backspace and Return have no visible glyph, so they show their names from the string table.
    switch (ch) {
    case 8: return LoadText(IDS_KEY_BACKSPACE);
    case 13: return LoadText(IDS_KEY_RETURN);
    default: break;
    }
    // The stored map comes from the registry: a value that is no character shows as "?".
    if (ch >= 0x110000 || (ch >= 0xD800 && ch <= 0xDFFF))
        return L"?";
    return std::wstring(1, wchar_t(ch));
}

void DrawLine(HDC dc, const std::wstring& text, RECT rect, HFONT font, UINT format)
{
    HGDIOBJ old = SelectObject(dc, font);
    DrawTextW(dc, text.c_str(), int(text.size()), &rect, format | DT_NOPREFIX);
    SelectObject(dc, old);
}

} // namespace

CKeymapDlg::CKeymapDlg(Keymap& map) : CPage(IDR_KEYMAP), m_map(map) {}

void CKeymapDlg::OnInit()
{
    MakeCellImage();
}

RECT CKeymapDlg::CellRect(int slot) const
{
    RECT client {};
    GetClientRect(Handle(), &client);
    // Integer division leaves any spare pixels unused at the right and bottom. For example, a
    // 240×320 client gives cells of 40×53, and slot 7 starts at (40, 213).
    const int width = client.right / kColumns;
    const int height = (client.bottom / 2) / kRows;
    const int x = (slot % kColumns) * width;
    const int y = client.bottom / 2 + (slot / kColumns) * height;
    return RECT { x, y, x + width, y + height };
}

void CKeymapDlg::MakeCellImage()
{
    // All cells share slot 0's size, so one bitmap serves every unselected cell.
    const RECT cell = CellRect(0);
    const int width = cell.right - cell.left;
    const int height = cell.bottom - cell.top;
    if (!m_cell.Create(width, height, kCellFill))
        return;
    // Only the bottom and right edges are drawn, so neighbouring cells meet on a single one-pixel
    // line.
    for (int x = 0; x < width; ++x)
        SetPixel(m_cell.Dc(), x, height - 1, kCellLine);
    for (int y = 0; y < height; ++y)
        SetPixel(m_cell.Dc(), width - 1, y, kCellLine);
}

LRESULT CKeymapDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Every key is one to assign, Return too.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_SIZE:
        // The cell bitmap is rebuilt at the new size; Handle() is checked because WM_SIZE can come
        // before the page is set up.
        if (Handle())
            MakeCellImage();
        return 0;
    case WM_LBUTTONDOWN: {
        const POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        // A tap outside every cell, such as one on the description, changes nothing.
        for (int slot = 0; slot < kKeymapSlots; ++slot) {
            const RECT cell = CellRect(slot);
            if (PtInRect(&cell, point)) {
                Select(slot);
                break;
            }
        }
        return 0;
    }
    }
    return CPage::WindowProc(message, wParam, lParam);
}

void CKeymapDlg::OnCommand(WORD command)
{
    switch (command) {
    case IDOK:
    case ID_DONE: End(ID_DONE); break;
    case ID_CLEAR:
        // 0 marks a slot with no key, which PaintBody leaves blank.
        m_map.fill(0);
        InvalidateRect(Handle(), nullptr, FALSE);
        break;
    default: break; // Cancel keeps the page
    }
}

void CKeymapDlg::OnKeyDown(WPARAM key)
{
    int slot = m_selected;
    switch (key) {
    // Left and Right stop at the first and last slot rather than wrapping. Up and Down move only
    // when a row exists above or below. Any other key returns at once, without a repaint.
    case VK_LEFT: slot = std::max(slot - 1, 0); break;
    case VK_RIGHT: slot = std::min(slot + 1, kKeymapSlots - 1); break;
    case VK_UP:
        if (slot >= kColumns)
            slot -= kColumns;
        break;
    case VK_DOWN:
        if (slot < kKeymapSlots - kColumns)
            slot += kColumns;
        break;
    default: return;
    }
    Select(slot);
}

void CKeymapDlg::OnChar(wchar_t ch)
{
    AssignKey(m_map, m_selected, DWORD(ch));
    // After an assignment the next slot is selected, and the last slot wraps to slot 0.
    Select((m_selected + 1) % kKeymapSlots);
}

void CKeymapDlg::Select(int slot)
{
    m_selected = slot;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CKeymapDlg::PaintBody(HDC dc, const RECT& body)
{
    const CAppSettings& settings = CAppSettings::Instance();
    const CAppFonts& fonts = CAppFonts::Instance();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    RECT header { body.left + ScaleX(8), body.top + ScaleY(8), body.right - ScaleX(8), body.bottom / 2 - ScaleY(8) };
    DrawLine(dc, LoadText(IDS_KEYMAP_DESCRIPTION), header, fonts.Regular9(), DT_CENTER | DT_WORDBREAK);

    for (int slot = 0; slot < kKeymapSlots; ++slot) {
        const RECT cell = CellRect(slot);
        const bool selected = slot == m_selected;
        // The selected cell is drawn as a white rectangle with black text. The others use the
        // pre-drawn dark cell with white text.
        if (selected) {
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
            Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
        } else {
            m_cell.Blit(dc, cell.left, cell.top);
        }
        SetTextColor(dc, selected ? kBlack : kWhite);
        RECT label = cell;
        InflateRect(&label, -ScaleX(1), -ScaleX(1));
        DrawLine(dc, kKeymapLabels[std::size_t(slot)], label, fonts.Regular8(), DT_LEFT | DT_TOP | DT_SINGLELINE);
        if (const DWORD key = m_map[std::size_t(slot)]; key != 0)
            DrawLine(dc, KeyText(key), cell, fonts.Regular10(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void OpenKeymapPage(HWND owner)
{
    CKeymapDlg page(CAppSettings::Instance().Values().keymap);
    page.Run(owner);
}
