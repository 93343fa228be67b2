#pragma once
// The unit converter: the units of one category one per row, the amount typed for the
// selected unit converted into every row at once; a second mode lists the nine categories
// to pick another. The category, the selected unit and its amount are kept in
// data/metricUser.dat. Amounts are typed through the page's calculator from the numeric
// keypad input method (current while the page is open), the hardware keys, or the keypad
// page (a tap on the selected row). For the window thread.

#include "CConverterPage.h"
#include "CUnitCategory.h"

#include <string>
#include <vector>

class CUnitDlg final : public CConverterPage {
public:
    CUnitDlg();
    ~CUnitDlg() override;

    // Units mode for category `index` with unit `unit` selected; every amount converted.
    void ShowCategory(int index, int unit);
    void Recompute() override;
    // Reads data/metricUser.dat (defaults where it is missing or damaged) and shows it.
    void LoadUser();
    bool SaveUser() const;

    // For tests and the command line.
    bool CategoryMode() const { return m_categoryMode; }
    const CUnitCategory& Category() const { return m_category; }
    int SelectedUnit() const { return m_unit; }
    const std::wstring& AmountOf(int unit) const { return m_amounts[std::size_t(unit)]; }

private:
    void OnOpen() override { LoadUser(); }
    void OnClose() override { SaveUser(); }
    void OnRowTapped(int row) override;
    void OnCommand(WORD command) override;
    void OnKeyDown(WPARAM key) override;
    void OnChar(wchar_t c) override;
    void OnBack() override;
    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;

    // Switches mode without changing the category: the categories from the first, or the
    // units with the unit that was selected.
    void SetMode(bool categories);
    void UnitChosen();
    int DrawCategoryRow(HDC dc, const RECT& rect, int index, bool selected);

    CUnitCategory m_category;
    bool m_categoryMode { false };
    int m_unit { 0 };
    std::vector<std::wstring> m_amounts;
    // The Return that chose a category also arrives as a character: it must not clear
    // the entry.
    bool m_dropReturnChar { false };
};
