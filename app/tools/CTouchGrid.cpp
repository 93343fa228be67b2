/*
 * A child window that draws a grid through its drawer: a header row pinned at the top and the rows
 * of cells below it. Everything is composed in a buffer from CAppSettings and copied to the window
 * in one BitBlt. A stylus drag moves the offsets through ScrollBy. After release, each paint moves
 * an offset that lies past an edge halfway back, and the frame timer asks for the next paint until
 * both steps are zero. A tap that never became a drag posts UM_SELECTIONCHANGED to the parent.
 */
#include "CTouchGrid.h"

#include "CAppSettings.h"
#include "ProgramMessages.h"

#include "Scale.h"

#include "platform/CPaintDC.h"

#include <algorithm>
#include <cstdlib>

namespace {


}

bool CTouchGrid::Create(HWND parent, const RECT& rect, bool visible, int id)
{
    RegisterWindowClass(kClassName);
    return CWindow::Create(kClassName, L"", visible ? WS_VISIBLE : 0, rect, parent, id);
}

void CTouchGrid::SetSize(int columns, int rows)
{
    m_columns = std::max(columns, 0);
    // Negative sizes count as 0, and the view goes back to the top-left corner.
    m_rows = std::max(rows, 0);
    m_offsetX = m_offsetY = 0;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CTouchGrid::SetCellSize(int width, int height)
{
    // At least 1 pixel, since OnPaint and CellAt divide by the cell size.
    m_cellWidth = std::max(width, 1);
    m_cellHeight = std::max(height, 1);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CTouchGrid::ScrollBy(int dx, int dy)
{
    m_offsetX += dx;
    m_offsetY += dy;
    m_held = true;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CTouchGrid::EndScroll()
{
    m_held = false;
    InvalidateRect(Handle(), nullptr, FALSE);
}

int CTouchGrid::Left(int width) const
{
    const int total = m_columns * m_cellWidth;
    // Centres a grid narrower than width: 3 columns of 60 in 240 start at 30; a wider grid starts
    // at 0.
    return total < width ? (width - total) / 2 : 0;
}

int CTouchGrid::SpringStep(int offset, int least)
{
    // Past an edge: back by halves, 40 -> 20 -> 10 -> 5 -> ... -> 0.
    if (offset > 0)
        return -std::max(offset / 2, 1);
    // least is 0 or negative, the furthest the content may scroll. Past it the step moves halfway
    // back toward it: an offset of -130 with least -100 steps by +15.
    if (offset < least)
        return std::max((least - offset) / 2, 1);
    return 0;
}

bool CTouchGrid::CellAt(int x, int y, int& column, int& row) const
{
    RECT client {};
    GetClientRect(Handle(), &client);
    const int left = Left(client.right) + m_offsetX;
    const int top = m_cellHeight + m_offsetY;
    // Points in the header row or left of the first column miss; integer division then gives the
    // cell, and a point past the last column or row misses as well.
    if (y < m_cellHeight || x < left || y < top)
        return false;
    column = (x - left) / m_cellWidth;
    row = (y - top) / m_cellHeight;
    return column < m_columns && row < m_rows;
}

LRESULT CTouchGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: return OnPaint();
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: OnStylusDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_MOUSEMOVE: OnStylusMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONUP: OnStylusUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_TIMER:
        // Each frame tick repaints, and OnPaint takes the next spring step.
        if (CFrameTimer::IsFrame(wParam))
            InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_DESTROY: m_frames.Run(Handle(), false); return 0;
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

LRESULT CTouchGrid::OnPaint()
{
    CPaintDC paint(Handle());
    const int width = paint.Width();
    const int height = paint.Height();

    CAppSettings& settings = CAppSettings::Instance();
    RECT area {};
    HDC buffer = settings.ComposeChild(Handle(), width, height, area);

    const int w = m_cellWidth;
    const int h = m_cellHeight;
    const int left = Left(width) + m_offsetX;
    if (m_drawer && m_columns > 0) {
        // The first visible column: with left at -130 and cells 60 wide it is 2, whose x is -10.
        const int firstColumn = std::clamp(-left / w, 0, m_columns - 1);
        const int lastColumn = std::clamp((width - left) / w, 0, m_columns - 1);
        // The rows first; then the header's background and cells over those that moved under it.
        const int top = h + m_offsetY;
        const int firstRow = std::clamp(-m_offsetY / h, 0, std::max(m_rows - 1, 0));
        for (int row = firstRow; row < m_rows; ++row) {
            const int y = top + row * h;
            if (y >= height)
                break;
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const int x = left + column * w;
                m_drawer->DrawCell(buffer, RECT { area.left + x, area.top + y, area.left + x + w, area.top + y + h },
                                   column, row);
            }
        }
        settings.FillBackground(buffer, RECT { area.left, area.top, area.right, area.top + h });
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int x = left + column * w;
            m_drawer->DrawHeaderCell(buffer, RECT { area.left + x, area.top, area.left + x + w, area.top + h }, column);
        }
    }

    if (!m_held) {
        const int total = m_columns * w;
        // The X limit is 0 when the grid fits across, so it springs back to centred. Otherwise it
        // is the width less the grid's, so the last column can reach the right edge.
        const int stepX = SpringStep(m_offsetX, std::min(width - total - Left(width), 0));
        // Rows may scroll up until the last one touches the bottom; a grid shorter than the window
        // gets a limit of 0.
        const int stepY = SpringStep(m_offsetY, std::min(height - h - m_rows * h, 0));
        m_offsetX += stepX;
        m_offsetY += stepY;
        // The frame timer runs only while a step was taken, so the animation stops once both
        // offsets are at rest.
        m_frames.Run(Handle(), stepX != 0 || stepY != 0);
    } else {
        m_frames.Run(Handle(), false);
    }
    BitBlt(paint.dc, 0, 0, width, height, buffer, area.left, area.top, SRCCOPY);
    return 0;
}

void CTouchGrid::OnStylusDown(int x, int y)
{
    SetCapture(Handle());
    m_dragging = false;
    m_start = m_previous = POINT { x, y };
}

void CTouchGrid::OnStylusMove(int x, int y)
{
    if (GetCapture() != Handle())
        return;
    // A move counts as a drag only past 10 scaled pixels from the press, so a tap with a little
    // jitter still selects a cell.
    if (!m_dragging && (std::abs(x - m_start.x) > ScaleX(10) || std::abs(y - m_start.y) > ScaleY(10)))
        m_dragging = true;
    if (!m_dragging)
        return;
    RECT client {};
    GetClientRect(Handle(), &client);
    // A grid that fits across does not move sideways.
    const bool across = m_columns * m_cellWidth > client.right;
    ScrollBy(across ? x - m_previous.x : 0, y - m_previous.y);
    m_previous = POINT { x, y };
}

void CTouchGrid::OnStylusUp(int x, int y)
{
    const bool captured = GetCapture() == Handle();
    if (captured)
        ReleaseCapture();
    if (m_dragging) {
        m_dragging = false;
        EndScroll();
        return;
    }
    int column = 0;
    int row = 0;
    // Only a press this window captured, landing in a cell, selects; the column goes in the
    // wParam's low word and the row in its high word.
    if (captured && CellAt(x, y, column, row))
        PostMessageW(GetParent(Handle()), UM_SELECTIONCHANGED, MAKEWPARAM(column, row), 0);
}
