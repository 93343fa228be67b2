#pragma once
// The map window of the day/night map screen: the day map scaled to 2h × h for its height
// h with the night blended over it, tiled from scroll column x0 without end; the selected
// place's marker and name (a zone's offset and abbreviation), the previous/next arrow
// buttons at the left edge and the place's time at the bottom right. The stylus drags and
// flicks the map; taps on the arrows become Up and Down keys of the screen (its parent).
//
// For the window thread.

#include "CBitmapBuffer.h"

#include "platform/CWindow.h"
#include "platform/Clock.h"

class CMapWindow final : public CWindow {
public:
    enum eArrowButton { eNoArrow, eUpperArrow, eLowerArrow };

    // The night is recomputed this often while the map shows.
    static constexpr DWORD kRefreshMilliseconds = 300'000;

    bool Create(HWND screen, const RECT& rect);

    // Scales the day map for the window's height when that changed, computes the night for
    // the device's UTC time, composes and repaints: when `force`d, or when the last
    // computation is at least 5 minutes (less 100 ms) old.
    void Refresh(bool force);
    void StartRefreshTimer();
    void StopRefreshTimer();

    // Scrolls so that the selected place's column is in the middle of the window.
    void CentreOnSelected();
    // The time drawn at the bottom right.
    void SetTime(const SYSTEMTIME& time);
    void SetPressed(eArrowButton arrow);

    // 2 × the window's height.
    int MapWidth() const;
    // [0, MapWidth()): the map column at the window's left edge.
    int ScrollColumn() const { return m_x0; }
    int GlideSpeed() const { return m_glide; }
    eArrowButton Pressed() const { return m_pressed; }
    const SYSTEMTIME& Time() const { return m_time; }
    // The tick count of the last computation of the night.
    DWORD LastRefresh() const { return m_lastRefresh; }
    bool HasDayMap() const { return !m_dayMap.IsEmpty(); }
    const CBitmapBuffer& ComposedMap() const { return m_composed; }
    // The tap areas, stacked at the left edge, the lower one ending at the window's bottom.
    RECT ArrowArea(eArrowButton arrow) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();
    void DrawPlace(HDC dc, int width, int height);
    void DrawArrows(HDC dc);
    void OnStylusDown(int x, int y);
    void OnStylusMove(int x);
    void OnStylusUp();
    void GlideStep();
    void ScrollBy(int columns);
    bool LoadDayMap(int width, int height);

    CBitmapBuffer m_dayMap;
    CBitmapBuffer m_overlay;
    CBitmapBuffer m_composed;
    CBitmapBuffer m_marker;
    SYSTEMTIME m_time {};
    DWORD m_lastRefresh { 0 };
    bool m_computed { false };
    int m_x0 { 0 };
    int m_glide { 0 }; // columns per frame, signed
    bool m_dragging { false };
    int m_lastX { 0 };
    int m_lastMove { 0 };
    eArrowButton m_pressed { eNoArrow };
};
