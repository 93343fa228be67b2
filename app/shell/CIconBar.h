#pragma once
// The navigation icon bar under the screens: four cells (a live clock, the map, the zone
// page, the tools) of which the selected one is highlighted. Selecting a cell tells the
// parent with UM_VIEWSELECTED. It renders into its own bitmap and only copies it on paint.

#include "platform/CWindow.h"

#include "CBitmapBuffer.h"

class CIconBar final : public CWindow {
public:
    static constexpr int kCells = 4;

    // A child of `parent` `height` pixels high (the menu bar's height), as wide as the screen.
    bool Create(HWND parent, int height);

    // Ignored when out of range or already selected; otherwise tells the parent, renders
    // and repaints.
    void Select(int cell);
    void Previous() { Select(m_selected == 0 ? kCells - 1 : m_selected - 1); }
    void Next() { Select(m_selected == kCells - 1 ? 0 : m_selected + 1); }
    int Selected() const { return m_selected; }

    // Rebuilds the bitmaps when the screen width changed; then renders.
    void Layout();
    // Draws the background, the highlight and the cells into the bitmap.
    void Render();
    // The theme changed: the highlight and strip are made again.
    void ThemeChanged();

    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SelectAt(int x);

    CBitmapBuffer m_bitmap;
    CBitmapBuffer m_strip;
    CBitmapBuffer m_highlight;
    CBitmapBuffer m_icons[3];
    int m_cellWidth { 0 };
    int m_cellHeight { 0 };
    int m_selected { 0 };
};
