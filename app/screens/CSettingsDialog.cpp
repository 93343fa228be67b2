/*
 * Lists the settings as rows and applies the tapped or Enter-selected row to the shared settings.
 * The marks drawn by DrawRow come from IsMarked, which reads the current values. Apply writes the
 * change, saves it and tells the frame when the hours or the icon bar changed. Theme rows go
 * through ApplyTheme, which repaints in two passes. LoadMarks must run again after any theme
 * change, because the mark bitmaps are recoloured with the theme's ink.
 */
#include "CSettingsDialog.h"

#include "CAppSettings.h"
#include "CMessagePage.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"
#include "ResourceIds.h"
#include "ThemeDrawing.h"

#include "CAppFonts.h"
#include "DeviceFlags.h"
#include "ImageIds.h"
#include "Scale.h"

#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// Indexed by eRow, so the order must match the enum exactly.
constexpr UINT kRowTexts[] = { IDS_THEME_DEVICE, IDS_THEME_BLACK, IDS_THEME_WHITE, IDS_24_HOURS,
                               IDS_12_HOURS,     IDS_CELSIUS,     IDS_FAHRENHEIT,  IDS_MPH,
                               IDS_KMH,          IDS_SHOW_ICON_BAR, IDS_HIDE_ICON_BAR, IDS_KEYMAP };

// The last row of each group: a separator follows it.
bool EndsGroup(int row)
{
    return row == CSettingsDialog::eWhiteThemeRow || row == CSettingsDialog::e12HoursRow
        || row == CSettingsDialog::eFahrenheitRow || row == CSettingsDialog::eKmhRow
        || row == CSettingsDialog::eHideIconBarRow || row == CSettingsDialog::eKeymapRow;
}

void PostToFrame(UINT message)
{
    // With no main frame the message is dropped.
    if (HWND frame = MainFrame())
        PostMessageW(frame, message, 0, 0);
}

}

// Without a hardware keyboard the opener is discarded, which also drops the keymap row from
// RowCount.
CSettingsDialog::CSettingsDialog(KeymapOpener keymap)
    : CListPage(IDR_DONE, IDS_SETTINGS, ScaleY(25)), m_keymap(HasKeyboard() ? keymap : nullptr)
{
    SetBackCommand(ID_DONE);
}

void CSettingsDialog::OnInit()
{
    CListPage::OnInit();
    // The marks are loaded before the count is set, so the first paint already has them.
    LoadMarks();
    List().SetCount(RowCount());
}

LRESULT CSettingsDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Enter applies the selected row rather than closing the page.
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    return CListPage::WindowProc(message, wParam, lParam);
}

void CSettingsDialog::LoadMarks()
{
    const CAppSettings& settings = CAppSettings::Instance();
    // The white theme uses a fixed ink; every other theme uses its text colour.
    const COLORREF ink = settings.Theme() == eWhiteTheme ? COLORREF(0xAD9280) : settings.Colour(eTextColour);
    const HMODULE images = ImageLibrary();
    m_on.LoadPng(UINT(ImageForScreen(ImageId::kOptionOn)), images);
    m_off.LoadPng(UINT(ImageForScreen(ImageId::kOptionOff)), images);
    // The marks are white on the magenta key.
    for (CBitmapBuffer* mark : { &m_on, &m_off })
        ReplaceColours(*mark, { RGB(255, 255, 255), ink });
}

void CSettingsDialog::OnKeyDown(WPARAM key)
{
    // Enter is delivered here only because WindowProc asks for all keys.
    if (key == VK_RETURN)
        Apply(List().Selected());
    else
        CListPage::OnKeyDown(key);
}

void CSettingsDialog::OnRowTapped(int row)
{
    Apply(row);
}

bool CSettingsDialog::IsMarked(int row)
{
    const Settings& values = CAppSettings::Instance().Values();
    switch (row) {
    case eDeviceThemeRow: return values.theme == eDeviceTheme;
    case eBlackThemeRow: return values.theme == eBlackTheme;
    case eWhiteThemeRow: return values.theme == eWhiteTheme;
    case e24HoursRow: return values.use24;
    case e12HoursRow: return !values.use24;
    case eCelsiusRow: return !values.useFH;
    case eFahrenheitRow: return values.useFH;
    case eMphRow: return values.useMPH;
    case eKmhRow: return !values.useMPH;
    case eShowIconBarRow: return values.showIconBar;
    case eHideIconBarRow: return !values.showIconBar;
    default: return false;
    }
}

void CSettingsDialog::Apply(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    CAppSettings& settings = CAppSettings::Instance();
    Settings& values = settings.Values();
    // These are snapshots from before the change, so the comparisons below see only what this call
    // altered.
    const bool iconBar = values.showIconBar;
    const bool use24 = values.use24;
    switch (row) {
    case eDeviceThemeRow: ApplyTheme(eDeviceTheme); break;
    case eBlackThemeRow: ApplyTheme(eBlackTheme); break;
    case eWhiteThemeRow: ApplyTheme(eWhiteTheme); break;
    case e24HoursRow:
    case e12HoursRow: settings.SetUse24(row == e24HoursRow); break;
    case eCelsiusRow:
    case eFahrenheitRow: values.useFH = row == eFahrenheitRow; break;
    case eMphRow:
    case eKmhRow: values.useMPH = row == eMphRow; break;
    case eShowIconBarRow: values.showIconBar = true; break;
    case eHideIconBarRow: {
        CMessagePage ask(LoadText(IDS_HIDE_ICON_BAR_QUESTION), true);
        const INT_PTR answer = ask.Run(Handle());
        // Either a yes or an OK answer hides the bar; any other answer keeps it.
        if (answer == ID_YES || answer == IDOK)
            values.showIconBar = false;
        break;
    }
    case eKeymapRow:
        if (m_keymap)
            m_keymap(Handle());
        break;
    default: break;
    }
    // The clocks of the screens and the icon bar show the other hours at once.
    if (values.use24 != use24)
        PostToFrame(UM_REFRESHALL);
    if (values.showIconBar != iconBar)
        PostToFrame(UM_RELAYOUT);
    // The settings are saved after every row, including the keymap row, which changes nothing
    // here.
    settings.Save();
    InvalidateRect(List().Handle(), nullptr, FALSE);
}

void CSettingsDialog::ApplyTheme(int theme)
{
    CAppSettings& settings = CAppSettings::Instance();
    // The new mark first, in the colours still in force.
    settings.Values().theme = theme;
    InvalidateRect(List().Handle(), nullptr, FALSE);
    // The repaint is forced now, so the new mark appears before the slower theme switch starts.
    UpdateWindow(List().Handle());
    // The wait cursor covers SetTheme and is restored to whatever was shown before.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    settings.SetTheme(theme);
    SetCursor(previous);
    // The marks are recoloured for the new theme, then every screen and this whole page are
    // repainted.
    LoadMarks();
    PostToFrame(UM_REFRESHALL);
    InvalidateRect(Handle(), nullptr, FALSE);
}

int CSettingsDialog::DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly)
{
    const int h = ScaleY(25);
    // Measuring, and any row out of range, returns the fixed height without drawing.
    if (measureOnly || index < 0 || index >= RowCount())
        return h;
    const CAppSettings& settings = CAppSettings::Instance();
    const CAppFonts& fonts = CAppFonts::Instance();
    const int markLeft = rect.left + ScaleX(8);
    // All texts start after the mark's width, so the keymap row lines up with the others even
    // though it has no mark.
    const int textLeft = markLeft + m_on.Width() + ScaleX(8);
    if (index != eKeymapRow) {
        const CBitmapBuffer& mark = IsMarked(index) ? m_on : m_off;
        mark.BlitTransparent(dc, markLeft, rect.top + (h - mark.Height()) / 2, kTransparentKey);
    }
    HFONT font = selected ? fonts.Bold9() : fonts.Regular9();
    if (index == eKeymapRow)
        font = selected ? fonts.BoldUnderlined9() : fonts.Underlined9();
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    const std::wstring text = LoadText(kRowTexts[index]);
    RECT line { textLeft, rect.top, rect.right - ScaleX(4), rect.top + h };
    DrawTextW(dc, text.c_str(), -1, &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    if (EndsGroup(index))
        settings.DrawSeparator(dc, rect.top + h - 1, rect.right - rect.left);
    return h;
}
