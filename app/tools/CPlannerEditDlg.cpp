/*
 * Edits a PlannerData held by reference. The places show in a CListPage list set under the shared
 * planner header, and the popup menu built from kMenu and MenuCommands dispatches to the add,
 * delete and date handlers. Each handler changes m_data.places or m_data.date directly, then
 * resets the list's count and selection and calls ShowList. ShowList hides the list once no place
 * is left, so PaintBody's hint shows through. Rows are drawn by DrawRow through DrawPlannerRow.
 */
#include "CPlannerEditDlg.h"

#include "CDatePickerDlg.h"
#include "CMyPlacesPicker.h"
#include "CPlannerDlg.h"

#include "CAppSettings.h"
#include "CPlaceChooser.h"
#include "FittedText.h"
#include "PlaceText.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "Scale.h"

#include <algorithm>

int DrawPlannerRow(HDC dc, const RECT& rect, const std::wstring& text, bool selected)
{
    const int h = ScaleY(30);
    CAppSettings& settings = CAppSettings::Instance();
    if (selected)
        settings.HighlightStrip(rect.right - rect.left, h).Blit(dc, rect.left, rect.top);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(selected ? eAccentText : eTextColour));
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Regular9());
    RECT line { rect.left + ScaleX(4), rect.top, rect.right - ScaleX(4), rect.top + h };
    DrawTextW(dc, text.c_str(), -1, &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    return h;
}

CPlannerEditDlg::CPlannerEditDlg(PlannerData& data)
    : CListPage(IDR_PLANNER_MENU, 0, ScaleY(30)), m_data(data)
{
    // The back key sends ID_DONE, which OnCommand turns into End(ID_DONE); since every change is
    // made in m_data as it happens, no way out of the page drops an edit.
    SetBackCommand(ID_DONE);
}

void CPlannerEditDlg::OnInit()
{
    CListPage::OnInit();
    const RECT body = Body();
    MoveWindow(List().Handle(), body.left, body.top + PlannerHeaderHeight(), body.right - body.left,
               std::max(int(body.bottom - body.top) - PlannerHeaderHeight(), 0), FALSE);
    List().SetCount(int(m_data.places.size()));
    List().Select(0);
    // An empty planner hides the list so that the hint PaintBody draws under the header is seen.
    ShowWindow(List().Handle(), m_data.places.empty() ? SW_HIDE : SW_SHOW);
}

LRESULT CPlannerEditDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (List().Handle()) {
            const int top = PlannerHeaderHeight();
            MoveWindow(List().Handle(), 0, top, LOWORD(std::uintptr_t(lParam)),
                       std::max(int(HIWORD(std::uintptr_t(lParam))) - top, 0), TRUE);
        }
        return 0;
    }
    return CListPage::WindowProc(message, wParam, lParam);
}

namespace {

// The editor's menu: command and text.
constexpr std::pair<WORD, UINT> kMenu[] = {
    { ID_ADD_CITY, IDS_ADD_CITY }, { ID_ADD_ZONE, IDS_ADD_ZONE }, { ID_ADD_USER_CITY, IDS_ADD_USER_CITY },
    { ID_ADD_FROM_MY_LIST, IDS_ADD_FROM_MY_LIST }, { ID_DELETE, IDS_DELETE }, { ID_SET_DATE, IDS_SET_DATE },
};

}

std::vector<std::pair<WORD, bool>> CPlannerEditDlg::MenuCommands() const
{
    // The four add commands are enabled while fewer than kMaxPlannerPlaces places are held, Delete
    // while any is, and Set date always; at kMaxPlannerPlaces places the result reads four false,
    // then true, true.
    const bool room = m_data.places.size() < kMaxPlannerPlaces;
    const bool any = !m_data.places.empty();
    std::vector<std::pair<WORD, bool>> commands;
    for (const auto& entry : kMenu) {
        const WORD command = entry.first;
        const bool adds = command != ID_DELETE && command != ID_SET_DATE;
        commands.emplace_back(command, adds ? room : command == ID_DELETE ? any : true);
    }
    return commands;
}

void CPlannerEditDlg::OnCommand(WORD command)
{
    switch (command) {
    case ID_MENU: {
        CPopupMenu menu;
        const auto commands = MenuCommands();
        // The text is taken from kMenu by the same index, so MenuCommands must yield one entry per
        // kMenu entry in the same order.
        for (std::size_t i = 0; i < commands.size(); ++i)
            menu.Add(commands[i].first, kMenu[i].second, commands[i].second);
        // A dismissed menu returns 0; a chosen command is handled by calling OnCommand again.
        if (const WORD chosen = TrackPopup(menu))
            OnCommand(chosen);
        break;
    }
    case ID_ADD_CITY:
    case ID_ADD_ZONE:
    case ID_ADD_USER_CITY: AddFromChooser(command); break;
    case ID_ADD_FROM_MY_LIST: AddFromMyList(); break;
    case ID_DELETE: DeleteSelected(); break;
    case ID_SET_DATE: SetDate(); break;
    case IDOK:
    case ID_DONE: End(ID_DONE); break;
    default: break;
    }
}

void CPlannerEditDlg::AddFromChooser(WORD command)
{
    if (m_data.places.size() >= kMaxPlannerPlaces)
        return;
    const auto mode = command == ID_ADD_CITY ? CPlaceChooser::eCityMode
                      : command == ID_ADD_ZONE ? CPlaceChooser::eZoneMode : CPlaceChooser::eUserCityMode;
    std::unique_ptr<CPlace> place = CPlaceChooser::ChooseNewPlace(Handle(), mode);
    // Insert ignores a null result, so nothing is added when no place comes back from the chooser.
    Insert(std::move(place));
}

void CPlannerEditDlg::AddFromMyList()
{
    if (m_data.places.size() >= kMaxPlannerPlaces)
        return;
    CMyPlacesPicker picker;
    if (picker.Run(Handle()) == ID_DONE)
        Insert(picker.TakePlace());
}

void CPlannerEditDlg::Insert(std::unique_ptr<CPlace> place)
{
    if (!place || m_data.places.size() >= kMaxPlannerPlaces)
        return;
    const int count = int(m_data.places.size());
    const int selected = List().Selected();
    // The place goes after the selected row unless the last row or none is selected. With 3 places
    // and row 1 selected, at is 2; with row 2 or -1 selected, at is 3, an append; an empty list
    // gives 0.
    const int at = count > 0 && selected >= 0 && selected < count - 1 ? selected + 1 : count;
    m_data.places.insert(m_data.places.begin() + at, std::move(place));
    List().SetCount(count + 1);
    List().Select(at);
    ShowList();
}

void CPlannerEditDlg::DeleteSelected()
{
    const int selected = List().Selected();
    if (selected < 0 || selected >= int(m_data.places.size()))
        return;
    m_data.places.erase(m_data.places.begin() + selected);
    List().SetCount(int(m_data.places.size()));
    // The row above the deleted one takes the selection, or row 0 when the first was deleted; a
    // list left empty is then hidden by ShowList.
    List().Select(std::max(selected - 1, 0));
    ShowList();
}

void CPlannerEditDlg::SetDate()
{
    // The picker opens on today's local date, not on the planner's current date, and the header
    // repaints whether or not a date was chosen.
    CDatePickerDlg picker;
    SYSTEMTIME today {};
    GetLocalTime(&today);
    picker.SetDate(today);
    if (picker.Run(Handle()) == ID_DONE)
        m_data.date = picker.GetDate();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CPlannerEditDlg::ShowList()
{
    ShowWindow(List().Handle(), m_data.places.empty() ? SW_HIDE : SW_SHOW);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CPlannerEditDlg::PaintBody(HDC dc, const RECT& body)
{
    PaintPlannerHeader(dc, body, IDS_PLACE_LIST, m_data.date);
    if (!m_data.places.empty())
        return; // the list covers the hint
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Regular9());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, CAppSettings::Instance().Colour(eDimText));
    const RECT hint { body.left + ScaleX(8), body.top + PlannerHeaderHeight(), body.right - ScaleX(8), body.bottom };
    DrawFittedText(dc, LoadText(IDS_NO_PLACES), hint, DT_CENTER, true);
    SelectObject(dc, old);
}

int CPlannerEditDlg::DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly)
{
    if (measureOnly || index < 0 || index >= int(m_data.places.size()))
        return ScaleY(30);
    const CPlace& place = *m_data.places[std::size_t(index)];
    // IsZone decides the concrete type the place is cast to: a zone shows its name, a city its
    // cityName.
    const std::wstring title = place.IsZone() ? WidenPlaceText(static_cast<const CZonePlace&>(place).name)
                                              : WidenPlaceText(static_cast<const CCityPlace&>(place).cityName);
    return DrawPlannerRow(dc, rect, title, selected);
}
