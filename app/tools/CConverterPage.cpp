/*
 * Shared plumbing of the converter pages: the list over the body with this page as its row drawer,
 * the keypad input method held from init to destroy, and the calculator whose entry the subclasses
 * convert. Init creates the list before OnOpen so the subclass can fill it. On destroy, OnClose
 * runs before the keypad input ends.
 */
#include "CConverterPage.h"

#include "CAppSettings.h"
#include "CCalculatorDlg.h"
#include "CalculatorKeys.h"
#include "ProgramMessages.h"
#include "ResourceIds.h"

#include "platform/Gdi.h"
#include "platform/InputPanel.h"
#include "platform/Module.h"
#include "platform/Shell.h"
#include "platform/Text.h"

CConverterPage::CConverterPage(UINT menu) : CPage(menu)
{
    // The amount starts as "1.00" until a user file supplies one.
    m_calculator.SetEntry("1.00");
}

void CConverterPage::OnInit()
{
    m_list.Create(Handle(), Body());
    m_list.SetDrawer(this);
    OnOpen();
    FitAboveInputPanel(Handle(), m_list, Body());
    m_keypad.Begin();
}

LRESULT CConverterPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Every key is the page's: Return is a calculator key here.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    // The list reports a tap with the row in wParam.
    case UM_SELECTIONCHANGED: OnRowTapped(int(wParam)); return 0;
    case WM_SIZE: FitAboveInputPanel(Handle(), m_list, Body()); return 0;
    // The list is refitted when the input panel changes, as well as on resize.
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETSIPINFO)
            FitAboveInputPanel(Handle(), m_list, Body());
        return 0;
    case WM_DESTROY:
        OnClose();
        m_keypad.End();
        break;
    }
    return CPage::WindowProc(message, wParam, lParam);
}

void CConverterPage::TypeCharacter(wchar_t c)
{
    // DispatchChar ignores characters it has no key for, but Recompute runs either way.
    m_calculator.DispatchChar(TranslateKeyChar(c));
    Recompute();
}

void CConverterPage::OpenKeypad()
{
    OpenKeypadPage(Handle(), m_calculator);
    Recompute();
    SetFocus(Handle());
}

void CConverterPage::EndWithDone()
{
    SipShowIM(SIPF_OFF);
    End(ID_DONE);
}

// The selected row shows the calculator's live entry instead of amount, inside a box 2 pixels
// shorter at top and bottom. The DC's text colour is restored afterwards.
void CConverterPage::DrawAmount(HDC dc, const RECT& area, bool selected, const std::wstring& amount) const
{
    RECT text = area;
    if (!selected) {
        DrawTextW(dc, amount.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    const CAppSettings& settings = CAppSettings::Instance();
    RECT box { area.left, area.top + 2, area.right, area.bottom - 2 };
    HBRUSH fill = CreateSolidBrush(settings.Colour(eSelectionFill));
    FillRect(dc, &box, fill);
    DeleteObject(fill);
    const COLORREF previous = SetTextColor(dc, settings.Colour(eSelectionText));
    const std::wstring entry = Device::FromUtf8(m_calculator.Entry());
    DrawTextW(dc, entry.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, previous);
}
