#pragma once
// The information page of the selected place: its facts as a list of label and value rows
// (a city's heading twice as high, with the country under the name). Up and Down scroll the
// rows by ScaleY(10) and spring back at the ends when released; Left and Right move to the
// previous or next place of the list. Done (or OK, or Back) closes it.

#include "CListPage.h"
#include "PlaceFacts.h"

#include <vector>

class CPlaceInfoDialog final : public CListPage {
public:
    CPlaceInfoDialog();

    // The rows shown, for tests.
    const std::vector<FactRow>& Rows() const { return m_rows; }

private:
    void OnInit() override;
    void OnKeyDown(WPARAM key) override;
    void OnKeyUp(WPARAM key) override;
    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;
    // Reads the selected place's facts again.
    void Rebuild();

    std::vector<FactRow> m_rows;
};
