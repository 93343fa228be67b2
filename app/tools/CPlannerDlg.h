#pragma once
// The meeting planner: a column per place of the planner's own list and 24 hourly rows from
// midnight of its date in the first place, each cell the place's weekday and time coloured
// by working hours (PlannerGrid.h). Edit opens the editor of the list and the date; the
// arrow keys move the grid. The list and date come from data/plannerUser.dat when the page
// opens (an empty planner for today without one) and are written back when it closes.

#include "CPage.h"
#include "CTouchGrid.h"
#include "PlannerFile.h"
#include "PlannerGrid.h"

#include <memory>
#include <string>
#include <vector>

class CPlannerDlg final : public CPage, private IGridDrawer {
public:
    CPlannerDlg();
    // Saves the planner's list and date (once the page has opened).
    ~CPlannerDlg() override;

    PlannerData& Data() { return m_data; }
    CTouchGrid& Grid() { return m_grid; }
    // For tests: the cell texts, a vector per column.
    const std::vector<std::vector<std::wstring>>& Texts() const { return m_texts; }
    const std::vector<PlannerColumn>& Columns() const { return m_columns; }

    // Fills the columns of the list and date and shows the grid when there are places.
    void Rebuild();

private:
    void OnInit() override;
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;
    void OnKeyDown(WPARAM key) override;
    void OnKeyUp(WPARAM key) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawHeaderCell(HDC dc, const RECT& rect, int column) override;
    void DrawCell(HDC dc, const RECT& rect, int column, int row) override;

    PlannerData m_data;
    std::vector<PlannerColumn> m_columns;
    std::vector<std::vector<std::wstring>> m_texts;
    std::vector<std::wstring> m_labels;
    std::unique_ptr<CPlannerTexts> m_textCache;
    bool m_opened { false };
    CTouchGrid m_grid;
};

// The page header the planner and its editor share: `title` at the left, the date as
// "MMM dd yyyy'" at the right, a separator under them, ScaleY(25) high.
int PlannerHeaderHeight();
void PaintPlannerHeader(HDC dc, const RECT& body, UINT title, const SYSTEMTIME& date);
