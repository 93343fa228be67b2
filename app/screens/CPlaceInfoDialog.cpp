/*
 * Shows the selected place's facts as list rows and lets Left and Right step through the place
 * list. Rebuild copies the facts out under the place-list lock, so drawing reads only m_rows. Each
 * key that changes the selection rebuilds the rows at once.
 */
#include "CPlaceInfoDialog.h"

#include "CAppSettings.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "PlaceTime.h"
#include "Scale.h"

#include "platform/Text.h"

CPlaceInfoDialog::CPlaceInfoDialog() : CListPage(IDR_DONE, 0, -1)
{
    // Back ends the page with the same result as Done.
    SetBackCommand(ID_DONE);
}

void CPlaceInfoDialog::OnInit()
{
    CListPage::OnInit();
    Rebuild();
}

void CPlaceInfoDialog::Rebuild()
{
    CPlaceList& places = CAppSettings::Instance().Places();
    {
        CPlaceListLock lock(places);
        const CPlace* place = places.GetPlace(places.GetSelected());
        // The facts are taken while the lock is held, so the place cannot change underneath. With
        // no selected place the page shows no rows.
        m_rows = place ? InfoPageFacts(*place, DeviceUtcNow()) : std::vector<FactRow> {};
    }
    List().SetCount(int(m_rows.size()));
}

void CPlaceInfoDialog::OnKeyDown(WPARAM key)
{
    CPlaceList& places = CAppSettings::Instance().Places();
    switch (key) {
    case VK_UP: List().ScrollBy(ScaleY(10)); break;
    case VK_DOWN: List().ScrollBy(-ScaleY(10)); break;
    case VK_LEFT:
    case VK_RIGHT: {
        // The lock is scoped to this case and is released at break, before Rebuild takes its own.
        CPlaceListLock lock(places);
        if (key == VK_LEFT)
            places.SelectPrevious(CPlaceList::eAny);
        else
            places.SelectNext(CPlaceList::eAny);
        break;
    }
    // Other keys return here and skip the rebuild.
    default: return;
    }
    if (key == VK_LEFT || key == VK_RIGHT)
        Rebuild();
}

void CPlaceInfoDialog::OnKeyUp(WPARAM key)
{
    if (key == VK_UP || key == VK_DOWN)
        List().EndScroll();
}

int CPlaceInfoDialog::DrawRow(HDC dc, const RECT& rect, int index, bool, bool measureOnly)
{
    if (index < 0 || index >= int(m_rows.size()))
        return 0;
    const FactRow& row = m_rows[std::size_t(index)];
    // A row with an empty value is 25 scaled pixels high; a row with a value is 40.
    const int h = row.second.empty() ? ScaleY(25) : ScaleY(40);
    if (measureOnly)
        return h;
    DrawFactRow(dc, rect, row, h);
    return h;
}
