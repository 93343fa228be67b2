#pragma once
// Screen 0, the world clock list: one row per place with a small analog clock, the place's
// name, its local time in large digits and its date. Up and Down (posted by the frame) and
// taps move the selection, which is the place list's selected place.

#include "CScreenView.h"
#include "CTouchList.h"

#include "CAnalogClock.h"
#include "CBitmapBuffer.h"
#include "DeviceFlags.h"

class CClockListView final : public CScreenView, private IRowDrawer {
public:
    bool Create(HWND frame, const RECT& rect) override;

    void Activate() override;
    void PlacesChanged() override;
    void ThemeChanged() override;
    void Tick() override;

    CTouchList& List() { return m_list; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;
    void SelectionChanged(int) override {}
    void OnKeyDown(WPARAM key);
    // The place list follows the list control, and the frame hears of it.
    void SelectPlace(int index);

    CTouchList m_list;
    CAnalogClock m_clock { IsHiRes() };
    CBitmapBuffer m_face;
};
