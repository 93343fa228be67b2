/*
 * Shows one message in the page body and ends with whichever of Yes, No, Done or OK closed it. A
 * question gets the Yes/No bar and the others the Done bar, and Back ends the page with ID_DONE.
 */
#include "CMessagePage.h"

#include "CAppSettings.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "Scale.h"

#include "platform/Text.h"

CMessagePage::CMessagePage(std::wstring text, bool yesNo)
    : CPage(yesNo ? IDR_YES_NO : IDR_DONE), m_text(std::move(text))
{
    SetBackCommand(ID_DONE);
}

void CMessagePage::PaintText(HDC dc, const RECT& body, const std::wstring& text, int top)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, CAppSettings::Instance().Colour(eTextColour));
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Regular9());
    RECT area { body.left + ScaleX(8), body.top + top, body.right - ScaleX(8), body.bottom };
    DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
}

void CMessagePage::PaintBody(HDC dc, const RECT& body)
{
    PaintText(dc, body, m_text, ScaleY(20));
}

void CMessagePage::OnCommand(WORD command)
{
    switch (command) {
    case IDOK:
    case ID_DONE:
    case ID_YES:
    // Unlike CPage's default, each command ends the page as itself, so IDOK comes back as IDOK
    // rather than ID_DONE.
    case ID_NO: End(command); break;
    default: break;
    }
}
