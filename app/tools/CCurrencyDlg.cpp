/*
 * The currency converter page: the user's currency rows drawn from the rate database, with the
 * selected row's amount typed on the calculator and converted into every row. LoadUser reads the
 * rates and the user's file (codes, selected row, amount), and SaveUser writes them back. Rows
 * hold indexes into m_db's records, so the rows are rebuilt whenever m_db is replaced. m_current
 * keeps the row last chosen, which tells a tap on the selected row (opens the keypad page) from a
 * tap on another row (loads that row's amount). A page with no rows shows a message in place of
 * the list.
 */
#include "CCurrencyDlg.h"

#include "CAppSettings.h"
#include "CPlaceChooser.h"
#include "ConverterFiles.h"
#include "CurrencyUpdate.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "DeviceFlags.h"
#include "FoldName.h"
#include "NameText.h"
#include "Scale.h"

#include "CMemBuffer.h"

#include "platform/InputPanel.h"
#include "platform/Module.h"
#include "platform/Shell.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

int TextWidth(HDC dc, const std::wstring& text)
{
    SIZE size {};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    return size.cx;
}

}

// For each letter A–Z, gives the record where a run of names starting with that letter begins, so
// the picker can jump to it. Lower case counts as upper, and a name starting with anything else
// breaks a run. A letter with no run stays -1, and a later run replaces an earlier one: for Dinar,
// Euro, Dollar, D maps to 2.
std::array<int, 26> CurrencyLetterTargets(const std::vector<CurrencyRecord>& records)
{
    std::array<int, 26> targets;
    targets.fill(-1);
    char previous = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& name = records[i].name;
        char letter = name.empty() ? 0 : name[0];
        if (letter >= 'a' && letter <= 'z')
            letter = char(letter - 'a' + 'A');
        if (letter >= 'A' && letter <= 'Z' && letter != previous)
            targets[std::size_t(letter - 'A')] = int(i);
        previous = letter;
    }
    return targets;
}

CCurrencyDlg::CCurrencyDlg() : CConverterPage(IDR_CURRENCY)
{
    // Touch rows are a little taller on the 96-dpi screens.
    m_rowHeight = IsPocketPC() && ScaleY(96) == 96 ? 42 : 40;
}

CCurrencyDlg::~CCurrencyDlg() = default;

std::string CCurrencyDlg::CodeOf(int row) const
{
    return m_db.Records()[std::size_t(m_rows[std::size_t(row)]->record)].code;
}

// The list's selection is clamped into the rows, so it is a valid row whenever any exist. With
// three rows, a list selection of -1 gives 0 and 5 gives 2.
int CCurrencyDlg::Selected() const
{
    return m_rows.empty() ? -1 : std::clamp(m_list.Selected(), 0, RowCount() - 1);
}

// A flag is loaded only when the flag library is present and the record names a flag. The date
// text is formatted once here instead of at each paint.
std::unique_ptr<CCurrencyDlg::Row> CCurrencyDlg::MakeRow(int record) const
{
    auto row = std::make_unique<Row>();
    row->record = record;
    const CurrencyRecord& r = m_db.Records()[std::size_t(record)];
    if (FlagLibrary() && r.flag > 0)
        row->flag.LoadPng(UINT(r.flag), FlagLibrary(), L"GIF");
    row->dateText = CurrencyDateText(r.date);
    return row;
}

// New rates go into a local database first, so when they cannot be read the page keeps its rates
// and rows. After that the rows are rebuilt from the user file, and when that file cannot be read
// the list is shown empty. The stored selection is used only when it is in range; otherwise the
// first row is selected.
bool CCurrencyDlg::LoadUser()
{
    CCurrencyDB rates;
    if (!rates.Load())
        return false;
    m_db = std::move(rates);
    m_rows.clear();
    CurrencyUser user;
    CMemBuffer buffer;
    CMappedFile file;
    const bool read = file.Open(CurrencyUserPath(), L"currencyUser", buffer) && ReadCurrencyUser(buffer, user);
    if (!read) {
        ShowList();
        return false;
    }
    // A code the rates no longer hold is dropped; the page holds at most kMaxRows.
    for (const std::string& code : user.codes) {
        const int record = m_db.Find(code);
        if (record >= 0 && RowCount() < kMaxRows)
            m_rows.push_back(MakeRow(record));
    }
    m_calculator.SetEntry(user.amount);
    ShowList();
    if (!m_rows.empty())
        SelectRow(user.selected >= 0 && user.selected < RowCount() ? user.selected : 0);
    Recompute();
    return true;
}

// Nothing is written while there are no rows. The amount saved is the selected row's shown text,
// which Recompute converted from the entry. A text that is no amount, such as "—", is saved as
// "1.00".
bool CCurrencyDlg::SaveUser() const
{
    if (m_rows.empty())
        return false;
    CurrencyUser user;
    for (const auto& row : m_rows)
        user.codes.push_back(m_db.Records()[std::size_t(row->record)].code);
    user.selected = Selected();
    const std::string amount = Device::ToUtf8(m_rows[std::size_t(user.selected)]->amount);
    user.amount = IsAmountText(amount) ? amount : "1.00";
    return WriteCurrencyUser(CurrencyUserPath(), user);
}

// Reads the entry as a number (0 when it reads as none) and converts it in float from the selected
// row's currency into each row, the selected row included. Does nothing when there are no rows.
void CCurrencyDlg::Recompute()
{
    const int selected = Selected();
    if (selected < 0)
        return;
    const float amount = float(CCalculator::ReadNumber(m_calculator.Entry()));
    const int from = m_rows[std::size_t(selected)]->record;
    for (const auto& row : m_rows)
        row->amount = CurrencyAmountText(m_db.Convert(from, row->record, amount));
    InvalidateRect(m_list.Handle(), nullptr, FALSE);
}

// The selected row's shown amount becomes the calculator's last result. The next operator then
// uses it, and the next digit replaces it.
void CCurrencyDlg::LoadSelectedAmount()
{
    const int selected = Selected();
    if (selected < 0)
        return;
    m_calculator.LoadText(AmountToLoad(m_rows[std::size_t(selected)]->amount));
}

// The list is hidden when there are no rows, so PaintBody's message shows through. m_list may not
// have a window yet, hence the handle check.
void CCurrencyDlg::ShowList()
{
    m_list.SetCount(RowCount());
    if (m_list.Handle())
        ShowWindow(m_list.Handle(), m_rows.empty() ? SW_HIDE : SW_SHOW);
    InvalidateRect(Handle(), nullptr, FALSE);
}

// The row height is set before LoadUser makes any rows.
void CCurrencyDlg::OnOpen()
{
    m_list.SetRowHeight(ScaleY(m_rowHeight));
    LoadUser();
    ShowList(); // also when the rates are missing
}

// The user's file is saved before the rows and rates are dropped, since SaveUser reads both.
void CCurrencyDlg::OnClose()
{
    SaveUser();
    m_rows.clear();
    m_db.Free();
}

void CCurrencyDlg::OnRowTapped(int row)
{
    // A tap on the row already selected opens the keypad page; on another, that row's
    // amount is typed on.
    if (row == m_current) {
        OpenKeypad();
        return;
    }
    m_current = Selected();
    LoadSelectedAmount();
    InvalidateRect(m_list.Handle(), nullptr, FALSE);
}

// m_current follows the clamped selection, not row itself.
void CCurrencyDlg::SelectRow(int row)
{
    m_list.Select(row);
    m_current = Selected();
}

void CCurrencyDlg::OnCommand(WORD command)
{
    switch (command) {
    case IDOK:
    case ID_DONE: EndWithDone(); break;
    case ID_MENU: ShowMenu(); break;
    case ID_ADD_CURRENCY: AddCurrency(); break;
    case ID_DELETE: RemoveCurrency(); break;
    case ID_REFRESH: UpdateRates(); break;
    case ID_KEYPAD: OpenKeypad(); break;
    default: break;
    }
}

// The chosen command is posted instead of run here, so OnCommand handles it after the popup has
// closed. Add is enabled only below kMaxRows, and Delete only while rows exist.
void CCurrencyDlg::ShowMenu()
{
    CPopupMenu menu;
    menu.Add(ID_ADD_CURRENCY, IDS_ADD, RowCount() < kMaxRows);
    menu.Add(ID_DELETE, IDS_DELETE, !m_rows.empty());
    menu.Add(ID_REFRESH, IDS_UPDATE);
    const WORD chosen = TrackPopup(menu);
    if (chosen)
        PostMessageW(Handle(), WM_COMMAND, chosen, 0);
}

// Up and Down move the selection one row and load that row's amount, as a tap on another row does.
void CCurrencyDlg::OnKeyDown(WPARAM key)
{
    if ((key != VK_UP && key != VK_DOWN) || m_rows.empty())
        return;
    SelectRow(key == VK_UP ? Selected() - 1 : Selected() + 1);
    LoadSelectedAmount();
    InvalidateRect(m_list.Handle(), nullptr, FALSE);
}

void CCurrencyDlg::OnChar(wchar_t c)
{
    TypeCharacter(c);
}

// With no rows, Back ends the page; otherwise it deletes the entry's last character.
void CCurrencyDlg::OnBack()
{
    if (m_rows.empty()) {
        EndWithDone();
        return;
    }
    m_calculator.Backspace();
    Recompute();
}

// The keypad input method is suspended while the picker runs and resumed after, whether or not a
// currency was chosen. Each picker entry carries its record index, which ChosenSource returns.
void CCurrencyDlg::AddCurrency()
{
    if (RowCount() >= kMaxRows || m_db.Count() == 0)
        return;
    // The picker's search wants ordinary text input.
    m_keypad.Suspend();
    std::vector<ChooserEntry> entries;
    for (int i = 0; i < m_db.Count(); ++i) {
        const std::wstring text = CurrencyPickerText(m_db.Records()[std::size_t(i)]);
        entries.push_back({ text, FoldName(std::wstring_view(text)), i, false, nullptr, {}, {} });
    }
    CPlaceChooser picker(std::move(entries), CurrencyLetterTargets(m_db.Records()));
    const bool chosen = picker.Run(Handle()) == ID_DONE && picker.ChosenSource() >= 0;
    if (chosen) {
        // After the selected row, or at the end when it is the last (or there is none).
        const int selected = Selected();
        // With three rows, a selection of 1 inserts at 2, while a selection of 2 (the last) or
        // none appends at 3.
        const int at = selected < 0 || selected == RowCount() - 1 ? RowCount() : selected + 1;
        m_rows.insert(m_rows.begin() + at, MakeRow(picker.ChosenSource()));
        ShowList();
        SelectRow(at);
        Recompute();
    }
    SetFocus(Handle());
    m_keypad.Resume();
}

// After a removal the selection stays at the same index, or moves to the new last row: removing
// row 2 of three selects row 1. With no rows left, m_current becomes -1, so the next tap is not
// taken as a tap on the selected row.
void CCurrencyDlg::RemoveCurrency()
{
    const int selected = Selected();
    if (selected < 0)
        return;
    m_rows.erase(m_rows.begin() + selected);
    ShowList();
    if (!m_rows.empty())
        SelectRow(std::min(selected, RowCount() - 1));
    else
        m_current = -1;
}

// The rows are saved first so that LoadUser, after a successful update, rebuilds the same rows on
// the new rates. ShowList runs again because LoadUser can return before showing the list.
void CCurrencyDlg::UpdateRates()
{
    SaveUser();
    if (RunCurrencyUpdate(Handle())) {
        LoadUser();
        ShowList();
    }
    SetFocus(Handle());
}

// Draws only the centred no-currencies message, and only while there are no rows.
void CCurrencyDlg::PaintBody(HDC dc, const RECT& body)
{
    if (!m_rows.empty())
        return;
    const CAppSettings& settings = CAppSettings::Instance();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eDimText));
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Bold10());
    const std::wstring text = LoadText(IDS_NO_CURRENCIES);
    RECT area = body;
    DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

// Each row has two lines: the name in the upper half, and the code in the lower half with the
// flag, date and amount after it. When measuring, or for an index outside the rows, only the row
// height is returned.
int CCurrencyDlg::DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly)
{
    const int h = ScaleY(m_rowHeight);
    if (measureOnly || index < 0 || index >= RowCount())
        return h;
    const Row& row = *m_rows[std::size_t(index)];
    const CurrencyRecord& record = m_db.Records()[std::size_t(row.record)];
    const CAppSettings& settings = CAppSettings::Instance();
    const CAppFonts& fonts = CAppFonts::Instance();
    const int x0 = rect.left + ScaleY(5);
    const int x1 = rect.right - ScaleY(5);
    const int mid = rect.top + h / 2;
    const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));

    HGDIOBJ old = SelectObject(dc, fonts.Bold9());
    const std::wstring name = Device::FromUtf8(StoredTextToUtf8(record.name));
    RECT upper { x0, rect.top, x1, mid };
    DrawTextW(dc, name.c_str(), -1, &upper, line | DT_LEFT | DT_END_ELLIPSIS);

    SelectObject(dc, fonts.Regular8());
    const std::wstring code = Device::FromUtf8(StoredTextToUtf8(record.code));
    RECT lower { x0, mid, x1, rect.top + h };
    DrawTextW(dc, code.c_str(), -1, &lower, line | DT_LEFT);
    // The flag after the code, however wide the code is drawn (the phone's denser fonts).
    int x = std::max(x0 + ScaleX(28), x0 + TextWidth(dc, code) + ScaleX(4));
    if (!row.flag.IsEmpty()) {
        // The flag is centred vertically in the lower half; without a flag, 15 scaled pixels are
        // kept in its place.
        row.flag.Blit(dc, x, mid + (h / 2 - row.flag.Height()) / 2);
        x += row.flag.Width() + ScaleX(8);
    } else {
        x += ScaleX(15);
    }
    x += ScaleX(5);
    RECT date { x, mid, x1, rect.top + h };
    DrawTextW(dc, row.dateText.c_str(), -1, &date, line | DT_LEFT);

    // The amount box starts after the date text or 100 scaled pixels from the right margin,
    // whichever is further right. It ends 2 scaled pixels short of the margin.
    RECT amount { std::max(x + TextWidth(dc, row.dateText) + ScaleX(5), x1 - ScaleX(100)), mid, x1 - ScaleX(2), rect.top + h };
    DrawAmount(dc, amount, selected, row.amount);
    SelectObject(dc, old);
    // The separator runs 2 pixels above the row's bottom, across the full row width.
    settings.DrawSeparator(dc, rect.top + h - 2, rect.right - rect.left);
    return h;
}
