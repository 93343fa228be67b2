/*
 * Walks the user through four steps, name, UTC offset, longitude and latitude, which are written
 * into the CCityPlace the caller passed. GoTo rebuilds a single edit box for each step and fills
 * it from the city. Store parses the box back into the city and refuses bad input. Next and OK
 * advance only when Store succeeds; Back keeps whatever parsed and steps back. The page ends with
 * ID_DONE or ID_CANCEL; the city keeps every value stored before the end.
 */
#include "CUserCityWizard.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "Scale.h"
#include "UserCity.h"

#include "platform/Controls.h"
#include "platform/Module.h"
#include "platform/Text.h"

#include <cwchar>

namespace {

constexpr int kBoxId = 100;

struct StepRow {
    UINT menu;
    UINT title;
    UINT hint; // 0: none
};
// One row per step, indexed by m_step: the menu, the title and an optional hint string.
constexpr StepRow kSteps[4] = {
    { IDR_WIZARD_FIRST, IDS_CITY_NAME, 0 },
    { IDR_WIZARD_MIDDLE, IDS_GMT_OFFSET, IDS_OFFSET_HINT },
    { IDR_WIZARD_MIDDLE, IDS_LONGITUDE, IDS_DEGREES_HINT },
    { IDR_WIZARD_LAST, IDS_LATITUDE, IDS_DEGREES_HINT },
};

}

CUserCityWizard::CUserCityWizard(CCityPlace& city) : CPage(IDR_WIZARD_FIRST), m_city(city) {}

void CUserCityWizard::OnInit()
{
    GoTo(0);
}

RECT CUserCityWizard::TitleRect() const
{
    const RECT body = Body();
    RECT title { body.left + ScaleX(8), body.top + ScaleY(8), body.right - ScaleX(8), body.top + ScaleY(8) };
    // The screen DC is used only to measure, so this works before the page has painted.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Bold9());
    const std::wstring text = LoadText(kSteps[m_step].title);
    DrawTextW(dc, text.c_str(), -1, &title, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The measurement narrows the width to the text, so the full body width is restored.
    title.right = body.right - ScaleX(8);
    return title;
}

void CUserCityWizard::GoTo(int step)
{
    m_step = step;
    SetMenu(kSteps[step].menu);
    // Each step gets a fresh box, because the ES_NUMBER style is set only at creation.
    if (m_box)
        DestroyWindow(m_box);
    // The name is free text; the numbers take digits, the sign and the point only.
    const RECT body = Body();
    const RECT title = TitleRect();
    m_box = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | (step ? ES_NUMBER : 0),
                            body.left + ScaleX(8), title.bottom + ScaleY(8), body.right - body.left - ScaleX(16),
                            ScaleY(26), Handle(), reinterpret_cast<HMENU>(std::intptr_t(kBoxId)), nullptr, nullptr);
    SendMessageW(m_box, WM_SETFONT, reinterpret_cast<WPARAM>(CAppFonts::Instance().Regular9()), FALSE);
    if (step)
        SendMessageW(m_box, EM_SETNUMERICCHARS, 0, reinterpret_cast<LPARAM>(step == 1 ? L"-+" : L"-."));
    WCHAR text[64] = {};
    switch (step) {
    case 0: SetWindowTextW(m_box, Device::FromUtf8(m_city.cityName).c_str()); break;
    case 1:
        // A zero value leaves the box empty, the same as a value never entered.
        if (m_city.utcOffset != 0)
            std::swprintf(text, 64, L"%i", int(m_city.utcOffset));
        break;
    case 2:
        if (m_city.longitude != 0)
            std::swprintf(text, 64, L"%.2f", double(m_city.longitude));
        break;
    case 3:
        if (m_city.latitude != 0)
            std::swprintf(text, 64, L"%.2f", double(m_city.latitude));
        break;
    }
    if (step)
        SetWindowTextW(m_box, text);
    // The whole text is selected, so the first keystroke replaces it.
    SendMessageW(m_box, EM_SETSEL, 0, -1);
    SetFocusChild(m_box);
    InvalidateRect(Handle(), nullptr, FALSE);
}

std::wstring CUserCityWizard::BoxText() const
{
    WCHAR text[512] = {};
    GetWindowTextW(m_box, text, 512);
    return text;
}

bool CUserCityWizard::Store()
{
    const std::wstring text = BoxText();
    switch (m_step) {
    case 0:
        if (text.empty())
            return false;
        m_city.cityName = NarrowUserText(text);
        return true;
    case 1: {
        int minutes = 0;
        if (!ParseUserOffset(text, minutes))
            return false;
        // The offset is stored as minutes in a 16-bit field.
        m_city.utcOffset = std::int16_t(minutes);
        return true;
    }
    case 2: {
        float degrees = 0;
        if (!ParseUserCoordinate(text, degrees))
            return false;
        m_city.longitude = degrees;
        return true;
    }
    default: {
        // A latitude past a pole would place the city nowhere.
        float degrees = 0;
        if (!ParseUserCoordinate(text, degrees) || degrees < -90 || degrees > 90)
            return false;
        m_city.latitude = degrees;
        return true;
    }
    }
}

void CUserCityWizard::OnCommand(WORD command)
{
    switch (command) {
    case IDOK:
    case ID_NEXT:
        if (!Store())
            return; // the user corrects it
        // Only the last step ends with ID_DONE; the earlier ones advance.
        if (m_step == 3)
            End(ID_DONE);
        else
            GoTo(m_step + 1);
        break;
    case ID_DONE:
        // Done stores only the current step; the steps before it hold what they last stored.
        if (Store())
            End(ID_DONE);
        break;
    case ID_BACK: OnBack(); break;
    case IDCANCEL:
    case ID_CANCEL: End(ID_CANCEL); break;
    default: break;
    }
}

void CUserCityWizard::OnBack()
{
    if (m_step == 0) {
        End(ID_CANCEL);
        return;
    }
    // A value that does not parse leaves the field unchanged, and the user still goes back.
    Store(); // what was typed is kept, checked or not
    GoTo(m_step - 1);
}

void CUserCityWizard::PaintBody(HDC dc, const RECT& body)
{
    CAppSettings& settings = CAppSettings::Instance();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    const CAppFonts& fonts = CAppFonts::Instance();
    HGDIOBJ old = SelectObject(dc, fonts.Bold9());
    const std::wstring title = LoadText(kSteps[m_step].title);
    RECT titleRect = TitleRect();
    DrawTextW(dc, title.c_str(), -1, &titleRect, DT_WORDBREAK | DT_NOPREFIX);
    if (kSteps[m_step].hint) {
        SelectObject(dc, fonts.Regular9());
        const std::wstring hint = LoadText(kSteps[m_step].hint);
        // This repeats GoTo's layout: an 8-pixel gap and the 26-pixel box below the title, then 8
        // plus 16 more, all scaled, before the hint.
        const int top = titleRect.bottom + ScaleY(8) + ScaleY(26) + ScaleY(8) + ScaleY(16);
        RECT hintRect { body.left + ScaleX(8), top, body.right - ScaleX(8), body.bottom };
        DrawTextW(dc, hint.c_str(), -1, &hintRect, DT_WORDBREAK | DT_NOPREFIX);
    }
    SelectObject(dc, old);
}
