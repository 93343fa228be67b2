/*
 * A modal list page for choosing a place. In city mode it shows countries, then the cities of the
 * chosen country. In user-city mode it shows countries, then regions. Zone mode lists the zones,
 * and list mode shows a given list. m_entries holds the current level's rows, and m_shown holds
 * the indexes of those that match the folded search text. List rows and letter-bar jumps index
 * into m_shown. Choose either descends a level or closes with a new CCityPlace or CZonePlace,
 * which ChooseNewPlace takes; in list mode it closes with the chosen source in m_chosen.
 */
#include "CPlaceChooser.h"

#include "CAppSettings.h"
#include "CPlaceList.h"
#include "CUserCityWizard.h"
#include "ProgramMessages.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "DeviceFlags.h"
#include "FittedText.h"
#include "FoldName.h"
#include "Scale.h"

#include "platform/Controls.h"
#include "platform/InputPanel.h"
#include "platform/Module.h"
#include "platform/Shell.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

constexpr int kEditId = 100;
// At most this many whole-world city matches are appended to a search.
constexpr std::size_t kWorldLimit = 100;

std::wstring Widen(const std::string& utf8)
{
    return Device::FromUtf8(utf8);
}

}

CPlaceChooser::CPlaceChooser(eMode mode) : CListPage(IDR_SEARCH_LIST, 0, ScaleY(30)), m_mode(mode) {}

// In list mode, letterTargets gives, for each letter, the source value of the entry that the
// letter jumps to.
CPlaceChooser::CPlaceChooser(std::vector<ChooserEntry> entries, const std::array<int, CLetterBar::kLetters>& letterTargets)
    : CListPage(IDR_SEARCH_LIST, 0, ScaleY(30)), m_mode(eListMode), m_listEntries(std::move(entries)),
      m_letterTargets(letterTargets)
{
}

CPlaceChooser::~CPlaceChooser() = default;

void CPlaceChooser::OnInit()
{
    CListPage::OnInit();
    const RECT body = Body();
    // The letter bar and the edit box share the same top strip, ScaleY(30) tall, and Layout shows
    // at most one of them.
    m_letters.Create(Handle(), RECT { body.left, body.top, body.right, body.top + ScaleY(30) });
    m_edit = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, body.left + ScaleX(4),
                             body.top + ScaleY(2), body.right - body.left - ScaleX(8), ScaleY(26), Handle(),
                             reinterpret_cast<HMENU>(std::intptr_t(kEditId)), nullptr, nullptr);
    SendMessageW(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(CAppFonts::Instance().Regular9()), FALSE);
    Layout();
    if (m_mode == eListMode) {
        FillTopLevel();
        return;
    }
    // The wait cursor is shown while the database loads. The result is kept in m_loaded, and the
    // top level is filled either way.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_loaded = m_db.Load();
    FillTopLevel();
    SetCursor(previous);
}

std::unique_ptr<CPlace> CPlaceChooser::ChooseNewPlace(HWND owner, eMode mode)
{
    std::unique_ptr<CPlace> place;
    {
        // The chooser lives only in this block, so it is destroyed before the wizard runs; only
        // the place survives.
        CPlaceChooser chooser(mode);
        if (chooser.Run(owner) != ID_DONE)
            return nullptr;
        place = chooser.TakePlace();
    }
    // In user-city mode Choose builds only CCityPlace objects, so the cast holds. Cancelling the
    // wizard discards the place.
    if (place && mode == eUserCityMode) {
        CUserCityWizard wizard(static_cast<CCityPlace&>(*place));
        if (wizard.Run(owner) != ID_DONE)
            return nullptr;
    }
    return place;
}

void CPlaceChooser::Layout()
{
    const RECT body = Body();
    // The letter bar (or, while searching, the edit box) over the list; zones have no letters.
    const int top = m_mode == eZoneMode && !m_searching ? body.top : body.top + ScaleY(30);
    ShowWindow(m_letters.Handle(), m_mode != eZoneMode && !m_searching ? SW_SHOW : SW_HIDE);
    ShowWindow(m_edit, m_searching ? SW_SHOW : SW_HIDE);
    MoveWindow(List().Handle(), body.left, top, body.right - body.left, body.bottom - top, TRUE);
}

std::vector<std::wstring> CPlaceChooser::ShownTexts() const
{
    std::vector<std::wstring> texts;
    for (int i : m_shown)
        texts.push_back(m_entries[std::size_t(i)].text);
    return texts;
}

void CPlaceChooser::FillTopLevel()
{
    m_level = eTopLevel;
    if (m_mode == eListMode) {
        SetEntries(m_listEntries, 0);
    } else if (m_mode == eZoneMode) {
        SetEntries(ZoneEntries(m_db), 0);
    } else {
        // At the countries, the row whose source is m_country, the last country chosen, is
        // selected again.
        SetEntries(CountryEntries(m_db), int(m_country));
    }
    UpdateMenu();
}

void CPlaceChooser::FillCities(unsigned country)
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_level = eCityLevel;
    SetEntries(CityEntries(m_db, country), 0);
    SetCursor(previous);
    UpdateMenu();
}

void CPlaceChooser::FillRegions(unsigned country)
{
    m_level = eRegionLevel;
    SetEntries(RegionEntries(m_db, country), 0);
    UpdateMenu();
}

void CPlaceChooser::SetEntries(std::vector<ChooserEntry> entries, int select)
{
    m_entries = std::move(entries);
    Filter();
    // The entry `select` among the rows shown.
    const auto row = std::find_if(m_shown.begin(), m_shown.end(), [&](int i) { return m_entries[std::size_t(i)].source == select; });
    List().Select(row == m_shown.end() ? 0 : int(row - m_shown.begin()));
}

void CPlaceChooser::Filter()
{
    // The world matches left by an earlier Filter are removed first, so that repeated filtering
    // does not pile them up.
    std::erase_if(m_entries, [](const ChooserEntry& e) { return e.world != nullptr; });
    m_shown.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (StartsAWord(m_entries[i].folded, m_search))
            m_shown.push_back(int(i));
    }
    // At the countries of the city mode, the cities of the whole world follow.
    if (m_mode == eCityMode && m_level == eTopLevel && m_search.size() >= 2) {
        if (!m_worldBuilt) {
            HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            m_world.Build(m_db);
            m_worldBuilt = true;
            SetCursor(previous);
        }
        for (const WorldCity* city : m_world.Find(m_search, kWorldLimit)) {
            // World rows take source -1, and Choose reads their country and ordinal from
            // entry.world.
            m_entries.push_back({ Widen(city->display), city->folded, -1, city->capital, city, {}, {} });
            m_shown.push_back(int(m_entries.size() - 1));
        }
    }
    List().SetCount(int(m_shown.size()));
    List().Select(0);
}

int CPlaceChooser::FirstOfLetter(int letter) const
{
    if (m_mode == eListMode) {
        // Any letter outside 0..25, or a target that is missing or filtered out, gives -1;
        // WindowProc then leaves the selection as it is.
        const int target = letter >= 0 && letter < CLetterBar::kLetters ? m_letterTargets[std::size_t(letter)] : -1;
        const auto row = std::find(m_shown.begin(), m_shown.end(), target);
        return target < 0 || row == m_shown.end() ? -1 : int(row - m_shown.begin());
    }
    // For other modes the jump goes to the first row, skipping world rows, whose folded name
    // starts with the lowercase letter: index 2 looks for 'c'.
    const wchar_t initial = wchar_t(L'a' + letter);
    for (std::size_t row = 0; row < m_shown.size(); ++row) {
        const ChooserEntry& entry = m_entries[std::size_t(m_shown[row])];
        if (!entry.world && !entry.folded.empty() && entry.folded.front() == initial)
            return int(row);
    }
    return -1;
}

void CPlaceChooser::Choose(int row)
{
    if (row < 0 || row >= int(m_shown.size()))
        return;
    // The entry is copied out of m_entries because LeaveSearch and the Fill methods below refilter
    // or replace that vector.
    const ChooserEntry entry = m_entries[std::size_t(m_shown[std::size_t(row)])];
    if (m_mode == eListMode) {
        m_chosen = entry.source;
        Close(nullptr);
        return;
    }
    // A world match, or a row at city level, becomes a database city made from a country and an
    // ordinal.
    if (entry.world || (m_mode == eCityMode && m_level == eCityLevel)) {
        auto city = std::make_unique<CCityPlace>();
        city->kind = CCityPlace::eDatabaseCity;
        city->countryIndex = WORD(entry.world ? entry.world->country : m_country);
        city->cityRef = WORD(entry.world ? entry.world->ordinal : unsigned(entry.source));
        CPlaceList::ResolveCityPlace(m_db, *city);
        Close(std::move(city));
        return;
    }
    if (m_mode == eZoneMode) {
        auto zone = std::make_unique<CZonePlace>();
        zone->zoneIndex = WORD(entry.source);
        CPlaceList::ResolveZonePlace(m_db, *zone);
        Close(std::move(zone));
        return;
    }
    // A user city stores the region in cityRef; the wizard completes it after the chooser closes.
    const auto userCity = [&](WORD region) {
        auto city = std::make_unique<CCityPlace>();
        city->kind = CCityPlace::eUserCity;
        city->countryIndex = WORD(m_country);
        city->cityRef = region;
        CPlaceList::ResolveCityPlace(m_db, *city);
        Close(std::move(city));
    };
    if (m_level == eRegionLevel) {
        userCity(WORD(entry.source));
        return;
    }
    m_country = unsigned(entry.source);
    // Search is left before descending, so that the next level is not filtered by the text typed
    // for countries.
    if (m_searching)
        LeaveSearch();
    if (m_mode == eCityMode) {
        FillCities(m_country);
        return;
    }
    FillRegions(m_country);
    // A country with no regions closes at once with NO_REGION.
    if (m_entries.empty())
        userCity(NO_REGION);
}

void CPlaceChooser::Close(std::unique_ptr<CPlace> place)
{
    m_place = std::move(place);
    SipShowIM(SIPF_OFF);
    End(ID_DONE);
}

void CPlaceChooser::EnterSearch()
{
    m_searching = true;
    Layout();
    SetFocusChild(m_edit);
    UpdateMenu();
}

void CPlaceChooser::LeaveSearch()
{
    m_searching = false;
    SetWindowTextW(m_edit, L""); // the change filters again: everything shows
    Layout();
    SetFocusChild(nullptr);
    UpdateMenu();
}

void CPlaceChooser::UpdateMenu()
{
    // Searching takes precedence; otherwise any level below the top gets IDR_SEARCH_LEVEL. The
    // menu is set only when it changes.
    const UINT menu = m_searching ? IDR_SEARCHING : m_level != eTopLevel ? IDR_SEARCH_LEVEL : IDR_SEARCH_LIST;
    if (menu != Menu())
        SetMenu(menu);
}

void CPlaceChooser::OnCommand(WORD command)
{
    switch (command) {
    case IDOK: Choose(List().Selected()); break;
    case ID_SEARCH: EnterSearch(); break;
    case ID_CLEAR: SetWindowTextW(m_edit, L""); break;
    // Back leaves the search first and, only when not searching, returns from a lower level to the
    // top level. OnBack turns a back at the top level into a cancel.
    case ID_BACK:
        if (m_searching) {
            LeaveSearch();
        } else if (m_level != eTopLevel) {
            FillTopLevel();
        }
        break;
    case IDCANCEL:
    case ID_CANCEL:
        SipShowIM(SIPF_OFF);
        End(ID_CANCEL);
        break;
    default: break;
    }
}

void CPlaceChooser::OnBack()
{
    OnCommand(m_searching || m_level != eTopLevel ? ID_BACK : ID_CANCEL);
}

void CPlaceChooser::OnControl(WORD id, WORD code, HWND)
{
    if (id != kEditId || code != EN_CHANGE)
        return;
    WCHAR text[256] = {};
    // At most 255 characters are read; longer text is cut off before it is folded.
    GetWindowTextW(m_edit, text, 256);
    m_search = FoldName(std::wstring_view(text));
    Filter();
}

void CPlaceChooser::OnKeyDown(WPARAM key)
{
    switch (key) {
    case VK_UP:
    case VK_DOWN: CListPage::OnKeyDown(key); break;
    case VK_LEFT:
        // Left and Right step the letter bar, which answers with UM_LETTERCHOSEN.
        if (!m_searching && m_mode != eZoneMode)
            m_letters.Previous();
        break;
    case VK_RIGHT:
        if (!m_searching && m_mode != eZoneMode)
            m_letters.Next();
        break;
    default: break;
    }
}

void CPlaceChooser::OnChar(wchar_t c)
{
    // Digit multi-tap is used except on a Pocket PC.
    if (!m_searching && m_mode != eZoneMode)
        m_letters.TypeCharacter(c, !IsPocketPC());
}

void CPlaceChooser::OnRowTapped(int row)
{
    Choose(row);
}

LRESULT CPlaceChooser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_LETTERCHOSEN) {
        const int row = FirstOfLetter(int(wParam));
        if (row >= 0)
            List().Select(row);
        return 0;
    }
    return CListPage::WindowProc(message, wParam, lParam);
}

int CPlaceChooser::DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly)
{
    const int h = ScaleY(30);
    // Every row has the same height, so a measuring call needs only that height.
    if (measureOnly || index < 0 || index >= int(m_shown.size()))
        return h;
    const ChooserEntry& entry = m_entries[std::size_t(m_shown[std::size_t(index)])];
    CAppSettings& settings = CAppSettings::Instance();
    if (selected)
        settings.HighlightStrip(rect.right - rect.left, h).Blit(dc, rect.left, rect.top);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(selected ? eAccentText : eTextColour));
    const CAppFonts& fonts = CAppFonts::Instance();
    HGDIOBJ old = SelectObject(dc, entry.bold ? fonts.Bold9() : fonts.Regular9());
    const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (m_mode == eZoneMode) {
        // Abbreviation left, offset in a right column, the zone's name wrapped between.
        const std::wstring abbreviation = entry.text.substr(0, entry.text.find(L" - "));
        RECT left { rect.left + ScaleX(4), rect.top, rect.left + ScaleX(60), rect.top + h };
        DrawTextW(dc, abbreviation.c_str(), -1, &left, line | DT_LEFT);
        RECT right { rect.right - ScaleX(64), rect.top, rect.right - ScaleX(4), rect.top + h };
        DrawTextW(dc, entry.offset.c_str(), -1, &right, line | DT_RIGHT);
        SelectObject(dc, fonts.Regular8());
        // The detail fills the gap between the abbreviation column and the offset column, in the
        // smaller font.
        DrawFittedText(dc, entry.detail, RECT { left.right, rect.top, right.left - ScaleX(4), rect.top + h }, DT_LEFT, true);
    } else {
        RECT text { rect.left + ScaleX(4), rect.top, rect.right - ScaleX(4), rect.top + h };
        DrawTextW(dc, entry.text.c_str(), -1, &text, line | DT_LEFT);
    }
    SelectObject(dc, old);
    return h;
}
