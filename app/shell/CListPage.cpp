/*
 * Wires a CTouchList into the page. OnInit creates it over the body with this page as row drawer,
 * Up and Down move its selection, and UM_SELECTIONCHANGED hands the row in wParam to OnRowTapped.
 */
#include "CListPage.h"

#include "ProgramMessages.h"

CListPage::CListPage(UINT menu, UINT title, int rowHeight) : CPage(menu, title), m_rowHeight(rowHeight) {}

void CListPage::OnInit()
{
    m_list.Create(Handle(), Body());
    m_list.SetDrawer(this);
    m_list.SetRowHeight(m_rowHeight);
}

void CListPage::OnKeyDown(WPARAM key)
{
    if (key == VK_UP)
        m_list.Up();
    else if (key == VK_DOWN)
        m_list.Down();
}

LRESULT CListPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_SELECTIONCHANGED) {
        OnRowTapped(int(wParam));
        return 0;
    }
    return CPage::WindowProc(message, wParam, lParam);
}
