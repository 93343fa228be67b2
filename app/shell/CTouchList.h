#pragma once
// The program's list control: a borderless child window of rows drawn by its owner. Keys
// move the selection; the stylus drags the rows, a flick keeps them moving, the ends spring
// back, and a new selection scrolls into view. Each animation step is one paint, one per
// frame (a 16 ms timer runs while the rows move); at rest the list costs nothing.
//
// It composes in the settings' back buffer (over the theme background) at its place in
// its parent, then copies its own area. For the window thread.

#include "CFrameTimer.h"
#include "platform/CWindow.h"

// What the owner supplies: the rows.
class IRowDrawer {
public:
    // Draws row `index` into `rect` (or only measures it) and returns its height.
    virtual int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) = 0;
    // The selection moved to or away from `index` (an owner may drop a cached height).
    virtual void SelectionChanged(int index) = 0;

protected:
    ~IRowDrawer() = default;
};

class CTouchList final : public CWindow {
public:
    static constexpr const wchar_t* kClassName = L"HoravistaTouchList";

    bool Create(HWND parent, const RECT& rect, int id = 0);

    void SetDrawer(IRowDrawer* drawer) { m_drawer = drawer; }
    // A fixed row height in pixels, or -1 for rows the drawer measures.
    void SetRowHeight(int height) { m_rowHeight = height; }
    void SetCount(int count);
    // Below 0 wraps to the last row, at or past the count to row 0.
    void Select(int index);
    void Up() { Select(m_selected - 1); }
    void Down() { Select(m_selected + 1); }
    int Selected() const { return m_selected; }
    int Count() const { return m_count; }

    // Moves the rows by `pixels` and holds them as a finger would, so nothing animates,
    // until EndScroll lets them spring back.
    void ScrollBy(int pixels);
    void EndScroll();

    // For tests and owners: the rows' offset (y of row 0 from the top) and speed.
    int Offset() const { return m_offset; }
    int Velocity() const { return m_velocity; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnPaint();
    void NextVelocity(int viewBottom, int contentBottom, int selectedTop, int selectedBottom);
    int RowAt(int y);
    void OnStylusDown(int y);
    void OnStylusMove(int y);
    void OnStylusUp(int y);

    IRowDrawer* m_drawer { nullptr };
    int m_count { 0 };
    int m_selected { 0 };
    int m_rowHeight { -1 };
    int m_offset { 0 };
    int m_firstVisible { 0 };
    int m_lastVisible { 0 };
    int m_velocity { 0 };
    bool m_ensureVisible { false };
    CFrameTimer m_frames;
    bool m_stylusDown { false };
    bool m_dragging { false };
    int m_startY { 0 };
    int m_previousY { 0 };
    int m_lastMove { 0 };
    DWORD m_lastMoveTime { 0 };
};
