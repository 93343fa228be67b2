/*
 * Scrolls the list as a state machine stepped once per paint. The stylus handlers move m_offset
 * and set m_velocity. Each paint draws the rows that overlap the view, then, unless the stylus
 * holds them, computes the next velocity and adds it to the offset. The frame timer runs only
 * while the velocity is nonzero, and its ticks just invalidate, so each following paint takes one
 * more step. A tap that was not a drag selects the row under it and posts UM_SELECTIONCHANGED to
 * the parent.
 */
#include "CTouchList.h"

#include "CAppSettings.h"
#include "ProgramMessages.h"

#include "Scale.h"

#include "platform/CPaintDC.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A release this soon after the last movement keeps the rows moving.
constexpr DWORD kFlickMilliseconds = 25;
// Animation frames: about 60 a second.

}

bool CTouchList::Create(HWND parent, const RECT& rect, int id)
{
    RegisterWindowClass(kClassName);
    return CWindow::Create(kClassName, L"", WS_VISIBLE, rect, parent, id);
}

void CTouchList::SetCount(int count)
{
    // A negative count becomes 0. A selection past the new end moves to the last row, or to 0 for
    // an empty list.
    m_count = std::max(count, 0);
    if (m_selected >= m_count)
        m_selected = std::max(m_count - 1, 0);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CTouchList::Select(int index)
{
    // With 5 rows, -1 becomes 4 and 5 becomes 0. With no rows, both end at 0.
    if (index < 0)
        index = m_count - 1;
    if (index >= m_count)
        index = 0;
    index = std::max(index, 0);
    // The drawer hears about both the old and the new row before m_selected changes.
    if (m_drawer) {
        m_drawer->SelectionChanged(m_selected);
        m_drawer->SelectionChanged(index);
    }
    m_selected = index;
    // Makes the following paints scroll the new selection into view.
    m_ensureVisible = true;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CTouchList::ScrollBy(int pixels)
{
    m_offset += pixels;
    // Counts as a held stylus, so OnPaint applies neither spring-back nor momentum.
    m_stylusDown = true;
    m_velocity = 0;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CTouchList::EndScroll()
{
    m_stylusDown = false;
    InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT CTouchList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: return OnPaint();
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: OnStylusDown(GET_Y_LPARAM(lParam)); return 0;
    case WM_MOUSEMOVE: OnStylusMove(GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONUP: OnStylusUp(GET_Y_LPARAM(lParam)); return 0;
    case WM_TIMER:
        if (CFrameTimer::IsFrame(wParam))
            InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    // Stops the frame timer as the window goes.
    case WM_DESTROY: m_frames.Run(Handle(), false); return 0;
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

LRESULT CTouchList::OnPaint()
{
    CPaintDC paint(Handle());
    const int width = paint.Width();
    const int height = paint.Height();

    // Compose at the list's place in its parent, over the theme background.
    CAppSettings& settings = CAppSettings::Instance();
    RECT area {};
    // area is the list's rectangle within the shared buffer. Rows are drawn offset by it, and the
    // final copy reads from it.
    HDC buffer = settings.ComposeChild(Handle(), width, height, area);

    int contentBottom = m_offset;
    int selectedTop = 0;
    int selectedBottom = 0;
    m_firstVisible = 0;
    m_lastVisible = -1;
    if (m_drawer && m_rowHeight > 0) {
        const int h = m_rowHeight;
        // Example: an offset of -75 with 30-pixel rows starts at row 2, drawn at y -15.
        m_firstVisible = m_offset <= 0 ? -m_offset / h : 0;
        for (int i = m_firstVisible; i < m_count; ++i) {
            const int y = m_offset + i * h;
            // Drawing stops at the first row that starts below the view.
            if (y >= height)
                break;
            const RECT row { area.left, area.top + y, area.right, area.top + y + h };
            m_drawer->DrawRow(buffer, row, i, i == m_selected, false);
            m_lastVisible = i;
        }
        // Content end and selection bounds are computed from the row formula for every row, drawn
        // or not, so that NextVelocity can use them.
        contentBottom = m_offset + m_count * h;
        selectedTop = m_offset + m_selected * h;
        selectedBottom = selectedTop + h;
    } else if (m_drawer) {
        bool first = true;
        int y = m_offset;
        for (int i = 0; i < m_count; ++i) {
            const RECT probe { area.left, area.top + y, area.right, area.top + y };
            // Rows the drawer measures need a height-only pass for each row, even off screen, to
            // know where the next row starts.
            const int h = m_drawer->DrawRow(buffer, probe, i, i == m_selected, true);
            // A row is drawn only when part of it overlaps the view.
            if (y + h > 0 && y < height) {
                const RECT row { area.left, area.top + y, area.right, area.top + y + h };
                m_drawer->DrawRow(buffer, row, i, i == m_selected, false);
                if (first)
                    m_firstVisible = i;
                first = false;
                m_lastVisible = i;
            }
            if (i == m_selected) {
                selectedTop = y;
                selectedBottom = y + h;
            }
            y += h;
        }
        contentBottom = y;
    }

    // While the stylus holds the rows, only the stylus moves the offset.
    if (!m_stylusDown) {
        NextVelocity(height, contentBottom, selectedTop, selectedBottom);
        if (m_velocity != 0)
            m_offset += m_velocity;
    }
    // One step per frame: the next paint waits for the frame timer.
    m_frames.Run(Handle(), !m_stylusDown && m_velocity != 0);
    BitBlt(paint.dc, 0, 0, width, height, buffer, area.left, area.top, SRCCOPY);
    return 0;
}

void CTouchList::NextVelocity(int viewBottom, int contentBottom, int selectedTop, int selectedBottom)
{
    // Scrolling the selection into view outranks spring-back and momentum, and it ends once the
    // row lies fully inside the view.
    if (m_ensureVisible && m_count > 0) {
        if (selectedTop < 0) {
            // Example: a top at -40 gives steps of 20, 10, 5, 2, 1, 1, 1, each half the remaining
            // distance and at least 1.
            m_velocity = std::max(-selectedTop / 2, 1);
            return;
        }
        if (selectedBottom > viewBottom) {
            const int step = (viewBottom - selectedBottom) / 2;
            // Moves up by half of the overshoot below the view. An overshoot of 1 would halve to
            // 0, so -1 is used instead.
            m_velocity = step < 0 ? step : -1;
            return;
        }
        m_ensureVisible = false;
        m_velocity = 0;
        return;
    }
    m_ensureVisible = false;
    if (m_offset > 0) {
        // Pulled past the top: back by halves, 40 -> 20 -> 10 -> 5 -> ... -> 0.
        m_velocity = -std::max(m_offset / 2, 1);
    } else if (contentBottom < viewBottom && (m_firstVisible != 0 || m_offset != 0)) {
        m_velocity = std::max((viewBottom - contentBottom) / 2, 1);
    } else {
        // Momentum: a flick slows by an eighth per frame.
        m_velocity = m_velocity / 8 == 0 ? 0 : m_velocity - m_velocity / 8;
    }
}

int CTouchList::RowAt(int y)
{
    // Fixed heights search only the rows the last paint drew, so a point outside them gives -1.
    if (m_rowHeight > 0) {
        for (int i = m_firstVisible; i <= m_lastVisible && i < m_count; ++i) {
            const int top = m_offset + i * m_rowHeight;
            if (y >= top && y < top + m_rowHeight)
                return i;
        }
        return -1;
    }
    if (!m_drawer)
        return -1;
    // Measured rows are measured again from row 0, in the back buffer's DC, to find which one
    // covers y.
    HDC dc = CAppSettings::Instance().BackBuffer().Dc();
    int top = m_offset;
    for (int i = 0; i < m_count; ++i) {
        const RECT probe { 0, top, 0, top };
        const int h = m_drawer->DrawRow(dc, probe, i, i == m_selected, true);
        if (y >= top && y < top + h)
            return i;
        top += h;
    }
    return -1;
}

void CTouchList::OnStylusDown(int y)
{
    m_dragging = false;
    SetCapture(Handle());
    m_startY = m_previousY = y;
    // Setting m_dragging here sends the release down the drag path.
    if (m_velocity != 0) {
        // A touch stops moving rows, a scroll into view too; it selects nothing.
        m_velocity = 0;
        m_ensureVisible = false;
        m_dragging = true;
    }
}

void CTouchList::OnStylusMove(int y)
{
    if (GetCapture() != Handle())
        return;
    // A movement of up to 10 scaled pixels from the touch point still counts as a tap. Beyond
    // that, the rows follow the stylus.
    if (!m_dragging && std::abs(y - m_startY) > ScaleY(10))
        m_dragging = true;
    if (!m_dragging)
        return;
    // Delta is taken from the previous point. The first step past the threshold therefore includes
    // the distance moved before it.
    const int delta = y - m_previousY;
    m_offset += delta;
    m_lastMove = delta;
    m_previousY = y;
    m_stylusDown = true;
    m_velocity = 0;
    // The time of the last movement, which the release compares against to judge a flick.
    m_lastMoveTime = GetTickCount();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CTouchList::OnStylusUp(int y)
{
    const bool captured = GetCapture() == Handle();
    m_stylusDown = false;
    if (captured)
        ReleaseCapture();
    if (m_dragging) {
        if (y != m_previousY) {
            m_offset += y - m_previousY;
            m_lastMove = y - m_previousY;
            m_lastMoveTime = GetTickCount();
        }
        // A quick release keeps the rows moving; one after a pause leaves them.
        if (GetTickCount() - m_lastMoveTime < kFlickMilliseconds)
            m_velocity = m_lastMove;
        m_dragging = false;
        InvalidateRect(Handle(), nullptr, FALSE);
        return;
    }
    // A release with no press captured on this list selects nothing.
    if (!captured)
        return;
    const int row = RowAt(y);
    if (row >= 0)
        Select(row);
    // The new selection is painted before the parent hears of it. The message is posted even when
    // no row was hit, carrying the unchanged selection.
    UpdateWindow(Handle());
    PostMessageW(GetParent(Handle()), UM_SELECTIONCHANGED, WPARAM(m_selected), 0);
}
