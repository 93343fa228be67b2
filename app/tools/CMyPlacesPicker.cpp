/*
 * Lists the places of the settings' place list as text rows and hands back a copy of the chosen
 * one. Both reading the rows and copying the place hold the list's lock. The rows are built once
 * in OnInit, so a row index matches a place index in the list as read at that point.
 */
#include "CMyPlacesPicker.h"

#include "CPlannerEditDlg.h"

#include "CAppSettings.h"
#include "PlaceText.h"
#include "ResourceIds.h"

#include "Scale.h"

CMyPlacesPicker::CMyPlacesPicker() : CListPage(IDR_DONE_CANCEL, 0, ScaleY(30)) {}

void CMyPlacesPicker::OnInit()
{
    CListPage::OnInit();
    CPlaceList& places = CAppSettings::Instance().Places();
    CPlaceListLock lock(places);
    for (int i = 0; i < places.Count(); ++i) {
        const CPlace* place = places.GetPlace(i);
        // A zone row shows its name and a city row its heading, both widened for display.
        m_rows.push_back(place->IsZone() ? WidenPlaceText(static_cast<const CZonePlace&>(*place).name)
                                         : WidenPlaceText(static_cast<const CCityPlace&>(*place).Heading()));
    }
    List().SetCount(int(m_rows.size()));
    // The first row starts selected, so Done without a move picks the first place.
    List().Select(0);
}

void CMyPlacesPicker::OnCommand(WORD command)
{
    switch (command) {
    case IDOK:
    case ID_DONE: Choose(List().Selected()); break;
    case ID_CANCEL: End(ID_CANCEL); break;
    default: break;
    }
}

void CMyPlacesPicker::OnKeyDown(WPARAM key)
{
    if (key == VK_RETURN)
        Choose(List().Selected());
    else
        CListPage::OnKeyDown(key);
}

void CMyPlacesPicker::OnRowTapped(int row)
{
    Choose(row);
}

void CMyPlacesPicker::Choose(int row)
{
    CPlaceList& places = CAppSettings::Instance().Places();
    {
        CPlaceListLock lock(places);
        // A whole copy: a user city keeps its position too. The weather stays with the list.
        if (const CPlace* place = places.GetPlace(row)) {
            if (place->IsZone()) {
                m_place = std::make_unique<CZonePlace>(static_cast<const CZonePlace&>(*place));
            } else {
                auto city = std::make_unique<CCityPlace>(static_cast<const CCityPlace&>(*place));
                // The copied city gets an empty weather report.
                city->weather = CWeatherReport {};
                m_place = std::move(city);
            }
        }
    }
    End(m_place ? ID_DONE : ID_CANCEL);
}

int CMyPlacesPicker::DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly)
{
    if (measureOnly || index < 0 || index >= int(m_rows.size()))
        return ScaleY(30);
    return DrawPlannerRow(dc, rect, m_rows[std::size_t(index)], selected);
}
