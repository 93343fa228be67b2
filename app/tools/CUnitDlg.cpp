/*
 * Runs the unit converter page on a CUnitCategory and the page's calculator. The calculator's
 * entry is the amount in unit m_unit, and Recompute rewrites m_amounts, one display string per
 * unit, which DrawRow paints. The list shows either those units or the nine categories. SetMode
 * swaps row height, count, selection and menu without touching the amounts, while ShowCategory
 * reselects and recomputes.
 */
#include "CUnitDlg.h"

#include "CAppSettings.h"
#include "ConverterFiles.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "Scale.h"

#include "CMemBuffer.h"

#include "platform/InputPanel.h"
#include "platform/Module.h"
#include "platform/Shell.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

constexpr int kUnitRowHeight = 35;
constexpr int kCategoryRowHeight = 30;

}

CUnitDlg::CUnitDlg() : CConverterPage(IDR_UNITS) {}

CUnitDlg::~CUnitDlg() = default;

void CUnitDlg::LoadUser()
{
    MetricUser user;
    CMemBuffer buffer;
    CMappedFile file;
    // The entry is set before ShowCategory so that its Recompute converts the saved amount. When
    // reading fails, the default-constructed user is shown, and ShowCategory brings an
    // out-of-range category or unit back to 0.
    if (file.Open(MetricUserPath(), L"metricUser", buffer) && ReadMetricUser(buffer, user))
        m_calculator.SetEntry(user.amount);
    ShowCategory(user.category, user.unit);
}

bool CUnitDlg::SaveUser() const
{
    if (m_unit < 0 || std::size_t(m_unit) >= m_amounts.size())
        return false;
    MetricUser user;
    user.category = m_category.Index();
    user.unit = m_unit;
    const std::string amount = Device::ToUtf8(m_amounts[std::size_t(m_unit)]);
    // The selected row's shown text is stored; text that IsAmountText rejects is stored as "1.00"
    // instead.
    user.amount = IsAmountText(amount) ? amount : "1.00";
    return WriteMetricUser(MetricUserPath(), user);
}

void CUnitDlg::ShowCategory(int index, int unit)
{
    m_categoryMode = false;
    if (Menu() != IDR_UNITS && Handle())
        SetMenu(IDR_UNITS);
    m_category.Select(index);
    m_unit = unit >= 0 && unit < m_category.UnitCount() ? unit : 0;
    // Sized to the new category before Recompute and any paint, since both index it by unit.
    m_amounts.assign(std::size_t(m_category.UnitCount()), L"0");
    m_list.SetRowHeight(ScaleY(kUnitRowHeight));
    m_list.SetCount(m_category.UnitCount());
    m_list.Select(m_unit);
    Recompute();
}

void CUnitDlg::SetMode(bool categories)
{
    m_categoryMode = categories;
    m_list.SetRowHeight(ScaleY(categories ? kCategoryRowHeight : kUnitRowHeight));
    m_list.SetCount(categories ? kCategoryCount : m_category.UnitCount());
    // Back in the units the selection is the unit the amounts were converted from.
    m_list.Select(categories ? 0 : m_unit);
    SetMenu(categories ? IDR_CANCEL : IDR_UNITS);
    InvalidateRect(m_list.Handle(), nullptr, FALSE);
}

void CUnitDlg::Recompute()
{
    // Category mode skips conversion; m_amounts keeps the units' texts for the return to units.
    if (m_categoryMode)
        return;
    const double value = CCalculator::ReadNumber(m_calculator.Entry());
    for (int i = 0; i < m_category.UnitCount(); ++i)
        m_amounts[std::size_t(i)] = UnitAmountText(m_category.Convert(value, m_unit, i));
    InvalidateRect(m_list.Handle(), nullptr, FALSE);
}

void CUnitDlg::UnitChosen()
{
    m_unit = std::clamp(m_list.Selected(), 0, m_category.UnitCount() - 1);
    // The newly chosen row's shown text becomes the entry, so later edits start from that row's
    // value. No Recompute is needed, because the other rows already hold its conversions.
    m_calculator.LoadText(AmountToLoad(m_amounts[std::size_t(m_unit)]));
    InvalidateRect(m_list.Handle(), nullptr, FALSE);
}

void CUnitDlg::OnRowTapped(int row)
{
    if (m_categoryMode) {
        ShowCategory(row, 0);
    } else if (row == m_unit) {
        OpenKeypad(); // a tap on the unit already selected
    } else {
        UnitChosen();
    }
}

void CUnitDlg::OnCommand(WORD command)
{
    switch (command) {
    case IDOK:
    case ID_DONE:
        // Done in category mode only returns to the units; in units mode it closes the page.
        if (m_categoryMode) {
            SetMode(false);
        } else {
            EndWithDone();
        }
        break;
    case ID_CANCEL: SetMode(false); break;
    case ID_UNITS: SetMode(true); break;
    case ID_KEYPAD: OpenKeypad(); break;
    default: break;
    }
}

void CUnitDlg::OnKeyDown(WPARAM key)
{
    switch (key) {
    case VK_RETURN:
        if (m_categoryMode) {
            ShowCategory(m_list.Selected(), 0);
            // The Return also arrives as a character message, which OnChar then drops so it does
            // not reach the calculator.
            m_dropReturnChar = true;
        } else {
            m_calculator.Equals();
            Recompute();
        }
        break;
    case VK_UP:
    case VK_DOWN:
        if (key == VK_UP)
            m_list.Up();
        else
            m_list.Down();
        // In units mode the arrow keys change the unit at once, as a tap on another row does.
        if (!m_categoryMode)
            UnitChosen();
        break;
    default: break;
    }
}

void CUnitDlg::OnChar(wchar_t c)
{
    if (c == L'\r' && m_dropReturnChar) {
        m_dropReturnChar = false;
        return;
    }
    // Any other character clears the flag, so only a carriage return arriving right after the
    // category choice is dropped.
    m_dropReturnChar = false;
    TypeCharacter(c);
}

void CUnitDlg::OnBack()
{
    if (m_categoryMode) {
        SetMode(false);
        return;
    }
    m_calculator.Backspace();
    Recompute();
}

int CUnitDlg::DrawCategoryRow(HDC dc, const RECT& rect, int index, bool selected)
{
    const int h = ScaleY(kCategoryRowHeight);
    CAppSettings& settings = CAppSettings::Instance();
    if (selected)
        settings.HighlightStrip(rect.right - rect.left, h).Blit(dc, rect.left, rect.top);
    SetTextColor(dc, settings.Colour(selected ? eAccentText : eTextColour));
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Bold9());
    const std::wstring name = LoadText(CUnitCategory::CategoryNameId(index));
    RECT text { rect.left + ScaleY(5), rect.top, rect.right - ScaleY(5), rect.top + h };
    DrawTextW(dc, name.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    settings.DrawSeparator(dc, rect.top + h - 2, rect.right - rect.left);
    return h;
}

int CUnitDlg::DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly)
{
    const int h = ScaleY(m_categoryMode ? kCategoryRowHeight : kUnitRowHeight);
    const int count = m_categoryMode ? kCategoryCount : m_category.UnitCount();
    // Measuring, or an index beyond the current list, only reports the height, so every row of a
    // mode is equally tall.
    if (measureOnly || index < 0 || index >= count)
        return h;
    SetBkMode(dc, TRANSPARENT);
    if (m_categoryMode)
        return DrawCategoryRow(dc, rect, index, selected);

    const CAppSettings& settings = CAppSettings::Instance();
    const CAppFonts& fonts = CAppFonts::Instance();
    const int x0 = rect.left + ScaleY(5);
    const int x1 = rect.right - ScaleY(5);
    const int mid = rect.top + h / 2;
    SetTextColor(dc, settings.Colour(eTextColour));
    HGDIOBJ old = SelectObject(dc, fonts.Bold9());
    const std::wstring name = LoadText(m_category.NameId(index));
    RECT upper { x0, rect.top, x1, mid };
    DrawTextW(dc, name.c_str(), -1, &upper, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, fonts.Regular8());
    const std::wstring abbreviation = LoadText(m_category.AbbreviationId(index));
    RECT lower { x0, mid, x1, rect.top + h };
    DrawTextW(dc, abbreviation.c_str(), -1, &lower, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);

    // The amount takes the right end of the lower half, at most ScaleX(130) wide. It starts no
    // nearer than ScaleX(5) to x0; that bound wins only on rows too narrow for the first.
    RECT amount { std::max(x0 + ScaleX(5), x1 - ScaleX(130)), mid, x1 - ScaleX(2), rect.top + h };
    DrawAmount(dc, amount, selected, m_amounts[std::size_t(index)]);
    SelectObject(dc, old);
    settings.DrawSeparator(dc, rect.top + h - 2, rect.right - rect.left);
    return h;
}
