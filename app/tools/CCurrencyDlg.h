#pragma once
// The currency converter: the user's currencies one per row (at most 50), each with its
// name, code, flag and rate date; the amount typed for the selected row is converted into
// every row at once. The rows, the selected row and its amount are kept in
// data/currencyUser.dat; the rates come from data/currency.dat. Amounts are typed through
// the page's calculator from the numeric keypad input method (current while the page is
// open), the hardware keys, or the keypad page (a tap on the selected row).
// Menu: Add (the currency picker), Remove, Update (the rates). For the window thread.

#include "CConverterPage.h"
#include "CCurrencyDB.h"

#include "CBitmapBuffer.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CCurrencyDlg final : public CConverterPage {
public:
    static constexpr int kMaxRows = 50;

    CCurrencyDlg();
    ~CCurrencyDlg() override;

    // Loads the rates, then the user file, and rebuilds the rows. False when either is
    // missing (no rows then).
    bool LoadUser();
    // Writes the user file; with no rows nothing is written and the old file stays.
    bool SaveUser() const;
    void Recompute() override;

    // For tests and the command line: the rows' codes and amounts, the selection.
    int RowCount() const { return int(m_rows.size()); }
    std::string CodeOf(int row) const;
    const std::wstring& AmountOf(int row) const { return m_rows[std::size_t(row)]->amount; }
    int Selected() const;

private:
    struct Row {
        int record { 0 };
        CBitmapBuffer flag;
        std::wstring amount { L"0" };
        std::wstring dateText;
    };

    void OnOpen() override;
    void OnClose() override;
    void OnRowTapped(int row) override;
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;
    void OnKeyDown(WPARAM key) override;
    void OnChar(wchar_t c) override;
    void OnBack() override;
    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;

    std::unique_ptr<Row> MakeRow(int record) const;
    // The selected row's amount into the calculator.
    void LoadSelectedAmount();
    void ShowList();
    void ShowMenu();
    void AddCurrency();
    void RemoveCurrency();
    void UpdateRates();
    // Selects `row` as the page's own choice (not a tap).
    void SelectRow(int row);

    CCurrencyDB m_db;
    std::vector<std::unique_ptr<Row>> m_rows;
    int m_rowHeight;
    int m_current { -1 }; // the row selected before a tap
};

// The currency picker's letter jumps: for letter i (A..Z), the record it jumps to, -1 for
// none. Walking the records in order, a record whose name starts with another letter than
// the one before it becomes its letter's target.
std::array<int, 26> CurrencyLetterTargets(const std::vector<CurrencyRecord>& records);
