#pragma once
// The stopwatch page: the running time in large digits at the top, the laps below it, and
// two soft keys that follow the state (Reset and Start while stopped, Lap and Stop while
// running). A 100 ms timer samples the tick count and keeps the device awake while it runs;
// losing the focus stops it without a lap. Nothing is kept after the page closes.

#include "CPage.h"
#include "CStopwatch.h"
#include "CTouchList.h"

class CStopwatchDlg final : public CPage, private IRowDrawer {
public:
    CStopwatchDlg();

    const CStopwatch& Watch() const { return m_watch; }
    CTouchList& LapList() { return m_lapList; }

private:
    void OnInit() override;
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;
    void OnKeyDown(WPARAM key) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;
    void SelectionChanged(int) override {}

    void Start();
    void Stop(bool finalLap);
    void Lap();
    void Reset();
    void OnTimer();
    // Repaints the time band now.
    void PaintTime();
    void ShowLaps();

    CStopwatch m_watch;
    CTouchList m_lapList;
};
