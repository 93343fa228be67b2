#pragma once
// The four steps of a city of the user's own: its name, its standard offset in minutes, its
// longitude and its latitude, each typed in a box under a title with a hint. Next checks and
// keeps the field and goes on (a refused value keeps the step, the user corrects it); Back
// keeps what was typed, unchecked, and goes back; Done on the last step closes with ID_DONE.
// Names are stored as UTF-8 cut at 255 bytes; latitudes run from -90 to 90 and longitudes
// strictly between -180 and 180.

#include "CPage.h"
#include "CPlace.h"

#include <string>

class CUserCityWizard final : public CPage {
public:
    // Edits `city` (a user city the chooser made, with its country) in place.
    explicit CUserCityWizard(CCityPlace& city);

    int Step() const { return m_step; }
    HWND Box() const { return m_box; }

private:
    void OnInit() override;
    void OnCommand(WORD command) override;
    void OnBack() override;
    void PaintBody(HDC dc, const RECT& body) override;

    void GoTo(int step);
    // Checks the box's text and keeps it in the city; false when it is refused.
    bool Store();
    std::wstring BoxText() const;
    RECT TitleRect() const;

    CCityPlace& m_city;
    int m_step { 0 };
    HWND m_box { nullptr };
};
