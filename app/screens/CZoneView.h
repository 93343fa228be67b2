#pragma once
// Screen 2, the time-zone page: the selected place on an analog face with a second hand,
// its time in large digits and its date, two arrows that step through the places, and the
// list of its facts (4 rows for a zone, 12 for a city; on the phone edition as many as fit
// whole). Up and Down step too. Portrait puts the digits right of the face and the facts
// below it; landscape puts the facts right of the face and the digits under it.

#include "CScreenView.h"
#include "CTouchList.h"
#include "PlaceFacts.h"

#include "CAnalogClock.h"
#include "CBitmapBuffer.h"
#include "DeviceFlags.h"

#include <vector>

class CZoneView final : public CScreenView, private IRowDrawer {
public:
    bool Create(HWND frame, const RECT& rect) override;

    void Activate() override;
    void Deactivate() override;
    void PlacesChanged() override;
    void ThemeChanged() override;
    void Tick() override;

    CTouchList& List() { return m_list; }
    const std::vector<FactRow>& Rows() const { return m_rows; }
    // The arrows' tap areas: 0 previous place (up), 1 next place (down).
    RECT ArrowArea(int arrow) const { return m_arrowArea[arrow]; }
    RECT FaceRect() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnPaint();
    void Layout();
    // The screen (not the client area) lies on its side.
    static bool Landscape();
    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;
    void SelectionChanged(int) override {}
    // Moves the place selection (-1 previous, +1 next) and tells the frame.
    void Step(int direction);
    void OnStylus(UINT message, int x, int y);

    CTouchList m_list;
    CAnalogClock m_clock { IsHiRes() };
    CBitmapBuffer m_face;
    std::vector<FactRow> m_rows;
    SYSTEMTIME m_local {};
    std::wstring m_name;
    RECT m_arrowArea[2] {};
    int m_pressed { -1 }; // the arrow held down, -1 none
    bool m_active { false };
};
