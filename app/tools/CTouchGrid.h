#pragma once
// A grid of equal cells drawn by its owner: a header row fixed at the top and the rows below
// it, both moving sideways together. A grid narrower than the window is centred; the stylus
// drags the cells, and the edges spring back by halves, one step per 16 ms frame. A tap that
// was not a drag sends UM_SELECTIONCHANGED to the parent with the column in the low 16 bits
// and the row in the high 16 bits of wParam (a tap on the header sends nothing).
//
// It composes in the settings' back buffer at its place in its parent, as CTouchList does.
// For the window thread.

#include "CFrameTimer.h"
#include "platform/CWindow.h"

class IGridDrawer {
public:
    virtual void DrawHeaderCell(HDC dc, const RECT& rect, int column) = 0;
    virtual void DrawCell(HDC dc, const RECT& rect, int column, int row) = 0;

protected:
    ~IGridDrawer() = default;
};

class CTouchGrid final : public CWindow {
public:
    static constexpr const wchar_t* kClassName = L"HoravistaTouchGrid";

    bool Create(HWND parent, const RECT& rect, bool visible = true, int id = 0);

    void SetDrawer(IGridDrawer* drawer) { m_drawer = drawer; }
    // The grid's shape: resets the scroll position.
    void SetSize(int columns, int rows);
    void SetCellSize(int width, int height);
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }

    // Moves the cells by (dx, dy) and holds them as a finger would until EndScroll lets them
    // spring back.
    void ScrollBy(int dx, int dy);
    void EndScroll();

    // For tests: the cells' offset (x of column 0 beyond its centred place, y of row 0 below
    // the header) and whether they are moving.
    int OffsetX() const { return m_offsetX; }
    int OffsetY() const { return m_offsetY; }
    bool Animating() const { return m_frames.Running(); }
    // The cell under a client point: false outside the rows (the header included).
    bool CellAt(int x, int y, int& column, int& row) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnPaint();
    // Where column 0 starts when unscrolled: centred when the columns are narrower.
    int Left(int width) const;
    // The next step back towards the allowed range [least, 0] (0 when inside it).
    static int SpringStep(int offset, int least);
    void OnStylusDown(int x, int y);
    void OnStylusMove(int x, int y);
    void OnStylusUp(int x, int y);

    IGridDrawer* m_drawer { nullptr };
    int m_columns { 0 };
    int m_rows { 0 };
    int m_cellWidth { 1 };
    int m_cellHeight { 1 };
    int m_offsetX { 0 };
    int m_offsetY { 0 };
    bool m_held { false };
    CFrameTimer m_frames;
    bool m_dragging { false };
    POINT m_start {};
    POINT m_previous {};
};
