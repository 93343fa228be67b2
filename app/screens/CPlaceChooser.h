#pragma once
// The page that picks a place to add: in city mode the countries, then a country's cities;
// in zone mode the named zones; in user-city mode the countries, then a country's regions.
// A letter bar jumps to the first entry of a letter; Search filters the entries by what is
// typed (a text that starts one of an entry's words, compared through the name folding).
// In city mode, at the countries, a search of two or more characters also lists the
// matching cities of the whole world ("São Paulo, São Paulo, Brazil"), capitals first.
//
// In list mode it shows a single level of the caller's entries (the currency picker), with
// the letters jumping to the entries the caller names.
//
// Ends with ID_DONE and a place (TakePlace; in list mode ChosenSource) or ID_CANCEL and none.

#include "CLetterBar.h"
#include "CListPage.h"
#include "CPlace.h"
#include "CTimeZoneDB.h"
#include "PlaceSearch.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CPlaceChooser final : public CListPage {
public:
    enum eMode { eCityMode = 0, eZoneMode = 1, eUserCityMode = 2, eListMode = 3 };
    enum eLevel { eTopLevel = 0, eCityLevel = 1, eRegionLevel = 2 };

    explicit CPlaceChooser(eMode mode);
    // List mode: `entries` in order; `letterTargets[i]` the entry letter i (A..Z) jumps to,
    // -1 for none.
    CPlaceChooser(std::vector<ChooserEntry> entries, const std::array<int, CLetterBar::kLetters>& letterTargets);
    ~CPlaceChooser() override;

    // Runs a chooser over `owner` and, for a city of the user's own, the wizard that
    // completes it: the new place, or null when either was cancelled.
    static std::unique_ptr<CPlace> ChooseNewPlace(HWND owner, eMode mode);
    // List mode: the chosen entry's source, -1 when none was chosen.
    int ChosenSource() const { return m_chosen; }

    // The chosen place, filled from the database (a user city with its country and region).
    std::unique_ptr<CPlace> TakePlace() { return std::move(m_place); }

    // For tests: the entries shown, their level, the search mode.
    std::vector<std::wstring> ShownTexts() const;
    eLevel Level() const { return m_level; }
    bool Searching() const { return m_searching; }
    CLetterBar& Letters() { return m_letters; }

private:
    void OnInit() override;
    void OnCommand(WORD command) override;
    void OnControl(WORD id, WORD code, HWND control) override;
    void OnKeyDown(WPARAM key) override;
    void OnChar(wchar_t c) override;
    void OnBack() override;
    void OnRowTapped(int row) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;

    void FillTopLevel();
    void FillCities(unsigned country);
    void FillRegions(unsigned country);
    void SetEntries(std::vector<ChooserEntry> entries, int select);
    // Shows the entries the search text matches (all of them without one).
    void Filter();
    void Choose(int row);
    void Close(std::unique_ptr<CPlace> place);
    void EnterSearch();
    void LeaveSearch();
    void UpdateMenu();
    void Layout();
    int FirstOfLetter(int letter) const;

    eMode m_mode;
    eLevel m_level { eTopLevel };
    unsigned m_country { 0 };
    bool m_searching { false };
    std::wstring m_search; // folded
    CTimeZoneDB m_db;
    bool m_loaded { false };
    CWorldSearch m_world; // built at the first world search
    bool m_worldBuilt { false };
    std::vector<ChooserEntry> m_entries;
    std::vector<int> m_shown; // rows → entries
    CLetterBar m_letters;
    HWND m_edit { nullptr };
    std::unique_ptr<CPlace> m_place;
    std::vector<ChooserEntry> m_listEntries;
    std::array<int, CLetterBar::kLetters> m_letterTargets {};
    int m_chosen { -1 };
};
