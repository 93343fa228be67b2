#pragma once
// Picks a place of the main place list for the planner: a row per place (a zone's name; a
// city's name and region heading). The action key, a tap or Done end with ID_DONE and a copy
// of the place (TakePlace), Cancel and Back with ID_CANCEL and none.

#include "CListPage.h"
#include "CPlace.h"

#include <memory>
#include <string>
#include <vector>

class CMyPlacesPicker final : public CListPage {
public:
    CMyPlacesPicker();

    std::unique_ptr<CPlace> TakePlace() { return std::move(m_place); }

private:
    void OnInit() override;
    void OnCommand(WORD command) override;
    void OnKeyDown(WPARAM key) override;
    void OnRowTapped(int row) override;
    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;

    void Choose(int row);

    std::vector<std::wstring> m_rows;
    std::unique_ptr<CPlace> m_place;
};
