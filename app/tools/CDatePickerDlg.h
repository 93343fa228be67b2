#pragma once
// The month page the planner picks its date from: the month and year in a band with a left
// and a right arrow, below it a grid of the weekdays (Monday first) and six week rows.
// Left and Right move the selected day and turn the month at its ends, Up and Down turn the
// month, a tap on the band turns it back (left half) or on (right half), a tap on a day
// selects it. Done (and Back) end with ID_DONE and the chosen day, Cancel with ID_CANCEL
// and the caller's date untouched.
//
//     CDatePickerDlg picker;
//     picker.SetDate(today);
//     if (picker.Run(frame) == ID_DONE) date = picker.GetDate();

#include "CPage.h"
#include "CTouchGrid.h"
#include "MonthGrid.h"

#include "CImage.h"

#include <array>

class CDatePickerDlg final : public CPage, private IGridDrawer {
public:
    CDatePickerDlg();

    // Before Run: the day to start from.
    void SetDate(const SYSTEMTIME& date);
    // After Done: the chosen day, weekday recomputed.
    const SYSTEMTIME& GetDate() const { return m_date; }

    // For tests: the month shown, its slots and the selected slot.
    const MonthSlots& Slots() const { return m_slots; }
    int Selected() const { return m_selected; }
    CTouchGrid& Grid() { return m_grid; }

private:
    enum eFill { eKeepDay = 0, eFirstDay = 1, eLastDay = 2 };

    void OnInit() override;
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;
    void OnKeyDown(WPARAM key) override;
    void OnKeyUp(WPARAM key) override;
    void OnBack() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawHeaderCell(HDC dc, const RECT& rect, int column) override;
    void DrawCell(HDC dc, const RECT& rect, int column, int row) override;

    void Fill(eFill mode);
    void PreviousMonth();
    void NextMonth();
    void Layout(int width, int height);
    void Unpress();

    SYSTEMTIME m_date {};
    MonthSlots m_slots;
    int m_selected { 0 };
    int m_band { 0 };
    bool m_leftPressed { false };
    bool m_rightPressed { false };
    CTouchGrid m_grid;
    std::array<CImage, 3> m_headerImages; // the device theme's: first, middle, last column
};
