#pragma once
// The planner's editor: its places in a list under a header with the planner's date, and a
// menu to add a city, a zone, a city of the user's own or a place of the main list (while
// the planner holds fewer than 20), to delete the selected place and to set the date.
// Works on the planner's list and date in place; ends with ID_DONE.

#include "CListPage.h"
#include "PlannerFile.h"

#include <memory>

class CPlannerEditDlg final : public CListPage {
public:
    explicit CPlannerEditDlg(PlannerData& data);

    // Inserts `place` after the selected row (appends when the last row or none is
    // selected) and selects it. Ignored past kMaxPlannerPlaces.
    void Insert(std::unique_ptr<CPlace> place);
    // The menu's commands with whether each is enabled, in its order.
    std::vector<std::pair<WORD, bool>> MenuCommands() const;

private:
    void OnInit() override;
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;

    void AddFromChooser(WORD command);
    void AddFromMyList();
    void DeleteSelected();
    void SetDate();
    void ShowList();

    PlannerData& m_data;
};

// A row of the planner's place lists: `text` left-aligned on one line, the selected row over
// the theme's highlight. Returns the row height, ScaleY(30).
int DrawPlannerRow(HDC dc, const RECT& rect, const std::wstring& text, bool selected);
