#pragma once
// A page whose body is a CTouchList of rows the page draws (IRowDrawer). Up and Down move
// the selection; a tap reports the row through OnRowTapped.

#include "CPage.h"
#include "CTouchList.h"

class CListPage : public CPage, protected IRowDrawer {
public:
    CTouchList& List() { return m_list; }

protected:
    // `rowHeight`: fixed, or -1 for rows that DrawRow measures.
    CListPage(UINT menu, UINT title, int rowHeight);

    void OnInit() override;
    void OnKeyDown(WPARAM key) override;
    virtual void OnRowTapped(int) {}
    void SelectionChanged(int) override {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CTouchList m_list;
    int m_rowHeight;
};
