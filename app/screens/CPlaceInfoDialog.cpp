#include "CPlaceInfoDialog.h"

#include "CAppSettings.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "PlaceTime.h"
#include "Scale.h"

#include "platform/Text.h"

CPlaceInfoDialog::CPlaceInfoDialog() : CListPage(IDR_DONE, 0, -1)
{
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
        CPlaceListLock lock(places);
        if (key == VK_LEFT)
            places.SelectPrevious(CPlaceList::eAny);
        else
            places.SelectNext(CPlaceList::eAny);
        break;
    }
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
    const int h = row.second.empty() ? ScaleY(25) : ScaleY(40);
    if (measureOnly)
        return h;
    CAppSettings& settings = CAppSettings::Instance();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Regular9());
    const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    RECT inner { rect.left + ScaleX(8), rect.top, rect.right - ScaleX(8), rect.top + h };
    if (row.label.empty() && !row.second.empty()) {
        RECT upper { inner.left, inner.top, inner.right, inner.top + h / 2 };
        RECT lower { inner.left, inner.top + h / 2, inner.right, inner.bottom };
        DrawTextW(dc, row.value.c_str(), -1, &upper, line | DT_CENTER);
        DrawTextW(dc, row.second.c_str(), -1, &lower, line | DT_CENTER);
    } else if (row.label.empty()) {
        DrawTextW(dc, row.value.c_str(), -1, &inner, line | DT_CENTER);
    } else {
        // The value keeps its width; the label takes what is left of the row.
        RECT value = inner;
        DrawTextW(dc, row.value.c_str(), -1, &value, line | DT_RIGHT);
        RECT measured { 0, 0, 0, 0 };
        DrawTextW(dc, row.value.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        RECT label { inner.left, inner.top, inner.right - (measured.right - measured.left) - ScaleX(6), inner.bottom };
        DrawTextW(dc, row.label.c_str(), -1, &label, line | DT_LEFT);
    }
    SelectObject(dc, old);
    settings.DrawSeparator(dc, rect.top + h - 1, rect.right - rect.left);
    return h;
}
