#pragma once
// Screen 1, the day/night map: a world map with the night shaded from the sun's place now,
// scrolled sideways without end, with the selected place marked and its time shown. Up and
// Down (posted by the frame, or tapped on the map's arrows) step through the places; Return
// opens the selected city's weather.
//
// The map window takes the full width and at most kMaxMapHeight pixels, centred vertically.
// The night is recomputed on a resize, when the screen shows after five minutes or more,
// and every five minutes while it shows.

#include "CMapWindow.h"
#include "CScreenView.h"

class CMapView final : public CScreenView {
public:
    static constexpr int kMaxMapHeight = 420;

    bool Create(HWND frame, const RECT& rect) override;

    void Activate() override;
    void Deactivate() override;
    void PlacesChanged() override;
    void ThemeChanged() override;
    void Tick() override;

    CMapWindow& Map() { return m_map; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Layout(int width, int height);
    void OnKeyDown(WPARAM key);

    CMapWindow m_map;
    // Resized while hidden: the night is computed when the screen next shows.
    bool m_stale { true };
};
