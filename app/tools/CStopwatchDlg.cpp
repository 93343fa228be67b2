/*
 * Drives a CStopwatch from a page. Start sets a 100 ms timer whose ticks sample GetTickCount and
 * repaint only the time band. Lap, Stop and Reset sample or change the watch and then refresh the
 * lap list through ShowLaps. The list stays hidden until the first start, so PaintBody can draw
 * the closing hint where it will be. DrawRow lays out each lap as a number, the total and the lap
 * time.
 */
#include "CStopwatchDlg.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "DeviceFlags.h"
#include "Scale.h"

#include "platform/Clock.h"
#include "platform/System.h"
#include "platform/Text.h"

#include <algorithm>
#include <cwchar>
#include <initializer_list>

namespace {

// Timer id of the sampling tick, killed on stop, on closing and on destroy.
constexpr UINT_PTR kTickTimer = 5001;
constexpr UINT kTickMilliseconds = 100;

int TextWidth(HDC dc, const std::wstring& text)
{
    SIZE size {};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    return size.cx;
}

// The first of `fonts` in which `texts` side by side take at most `width` pixels; the last
// when none does.
HFONT FirstThatFits(HDC dc, std::initializer_list<HFONT> fonts, int width, std::initializer_list<std::wstring> texts)
{
    // fonts must not be empty; the DC's own font is put back before returning, so the caller
    // selects the returned font itself.
    HGDIOBJ old = SelectObject(dc, *fonts.begin());
    HFONT chosen = *fonts.begin();
    for (HFONT font : fonts) {
        chosen = font;
        SelectObject(dc, font);
        int used = 0;
        for (const std::wstring& text : texts)
            used += TextWidth(dc, text);
        if (used <= width)
            break;
    }
    SelectObject(dc, old);
    return chosen;
}

}

CStopwatchDlg::CStopwatchDlg() : CPage(IDR_STOPWATCH)
{
    SetBackCommand(ID_CANCEL);
}

void CStopwatchDlg::OnInit()
{
    RECT client {};
    GetClientRect(Handle(), &client);
    // Hidden until the first start; the hint stands where it will be.
    m_lapList.Create(Handle(), RECT { 0, ScaleY(40), client.right, client.bottom });
    ShowWindow(m_lapList.Handle(), SW_HIDE);
    m_lapList.SetDrawer(this);
    m_lapList.SetRowHeight(ScaleY(25));
}

LRESULT CStopwatchDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Every key is the page's: Enter does not close it.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_TIMER:
        if (wParam == kTickTimer)
            OnTimer();
        return 0;
    case WM_ACTIVATE:
        // Another window in front: the stopwatch stops where it is, without a lap.
        if (LOWORD(wParam) == WA_INACTIVE && m_watch.Running())
            Stop(false);
        break;
    case WM_SIZE:
        // The lap list keeps the 40-pixel time band above it, and the message is not passed on to
        // CPage.
        if (m_lapList.Handle())
            MoveWindow(m_lapList.Handle(), 0, ScaleY(40), LOWORD(std::uintptr_t(lParam)),
                       HIWORD(std::uintptr_t(lParam)) - ScaleY(40), TRUE);
        return 0;
    case WM_DESTROY: KillTimer(Handle(), kTickTimer); break;
    }
    return CPage::WindowProc(message, wParam, lParam);
}

void CStopwatchDlg::OnCommand(WORD command)
{
    switch (command) {
    case ID_RESET:
        // Each action checks the running state again, so a command from a menu that no longer
        // matches the state does nothing.
        if (!m_watch.Running())
            Reset();
        break;
    case ID_START:
        if (!m_watch.Running())
            Start();
        break;
    case ID_LAP:
        if (m_watch.Running())
            Lap();
        break;
    case ID_STOP:
        if (m_watch.Running())
            Stop(true);
        break;
    case IDOK:
    case ID_CANCEL:
        // The timer goes before End; OK ends the page with ID_DONE, the back key with ID_CANCEL.
        KillTimer(Handle(), kTickTimer);
        End(command == IDOK ? ID_DONE : ID_CANCEL);
        break;
    default: break;
    }
}

void CStopwatchDlg::OnKeyDown(WPARAM key)
{
    if (key == VK_UP)
        m_lapList.Up();
    else if (key == VK_DOWN)
        m_lapList.Down();
}

void CStopwatchDlg::Start()
{
    SetTimer(Handle(), kTickTimer, kTickMilliseconds, nullptr);
    m_watch.Start(GetTickCount());
    SetMenu(IDR_STOPWATCH_RUN);
    // On the first start ShowLaps reveals the list even with no laps yet, which removes the hint.
    ShowLaps();
}

void CStopwatchDlg::Stop(bool finalLap)
{
    KillTimer(Handle(), kTickTimer);
    // The count before stopping tells whether Stop added a final lap, the only case that needs the
    // list refreshed.
    const std::size_t laps = m_watch.Laps().size();
    // The time of the key press, not of the last sample up to 100 ms before it.
    m_watch.Stop(GetTickCount(), finalLap);
    SetMenu(IDR_STOPWATCH);
    if (m_watch.Laps().size() != laps)
        ShowLaps();
    PaintTime();
}

void CStopwatchDlg::Lap()
{
    // Sampling first puts the lap at the key press instead of at the last timer tick, up to 100 ms
    // earlier.
    m_watch.Sample(GetTickCount());
    m_watch.Lap();
    ShowLaps();
    PaintTime();
}

void CStopwatchDlg::Reset()
{
    m_watch.Reset();
    // The list stays visible after a reset, so the hint does not return; the whole page repaints
    // to show zero.
    m_lapList.SetCount(0);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CStopwatchDlg::OnTimer()
{
    m_watch.Sample(GetTickCount());
    // Runs only while the timer does, so the device is kept awake just while the stopwatch counts.
    SystemIdleTimerReset();
    PaintTime();
}

void CStopwatchDlg::ShowLaps()
{
    const int count = int(m_watch.Laps().size());
    m_lapList.SetCount(count);
    if (count > 0)
        m_lapList.Select(count - 1); // the newest lap, scrolled into view
    if (!IsWindowVisible(m_lapList.Handle())) {
        ShowWindow(m_lapList.Handle(), SW_SHOW);
        InvalidateRect(Handle(), nullptr, FALSE); // the hint goes
    }
}

void CStopwatchDlg::PaintTime()
{
    RECT band {};
    GetClientRect(Handle(), &band);
    band.bottom = ScaleY(40);
    // Only the time band is invalidated, and UpdateWindow paints it at once instead of waiting for
    // the queue to empty.
    InvalidateRect(Handle(), &band, FALSE);
    UpdateWindow(Handle());
}

void CStopwatchDlg::PaintBody(HDC dc, const RECT& body)
{
    const CAppSettings& settings = CAppSettings::Instance();
    const CAppFonts& fonts = CAppFonts::Instance();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    const std::wstring time = StopwatchText(m_watch.Current());
    // The 20-point digits, smaller where they would not fit across (the phone edition's
    // dense screen, a run past 99 hours).
    HGDIOBJ old = SelectObject(dc, FirstThatFits(dc, { fonts.Bold20(), fonts.Bold18(), fonts.Bold12() },
                                                 body.right - body.left - ScaleX(8), { time }));
    RECT band { body.left, body.top, body.right, body.top + ScaleY(40) };
    DrawTextW(dc, time.c_str(), -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    settings.DrawSeparator(dc, band.bottom - 2, body.right - body.left);

    if (!IsWindowVisible(m_lapList.Handle())) {
        // Before the first start: how to close the page, at the bottom.
        SelectObject(dc, fonts.Bold8());
        SetTextColor(dc, settings.Colour(eDimText));
        // IDS_USE_OK is chosen when IsPocketPC holds, IDS_USE_BACK otherwise, above
        // IDS_TO_CLOSE_STOPWATCH in the bottom ScaleY(60) pixels.
        const std::wstring hint = LoadText(IsPocketPC() ? IDS_USE_OK : IDS_USE_BACK) + L"\r\n" + LoadText(IDS_TO_CLOSE_STOPWATCH);
        RECT bottom { body.left, body.bottom - ScaleY(60), body.right, body.bottom };
        DrawTextW(dc, hint.c_str(), -1, &bottom, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    }
    SelectObject(dc, old);
}

int CStopwatchDlg::DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly)
{
    const int h = ScaleY(25);
    const auto& laps = m_watch.Laps();
    if (measureOnly || index < 0 || index >= int(laps.size()))
        return h;
    const LapRecord& lap = laps[std::size_t(index)];
    const CAppSettings& settings = CAppSettings::Instance();
    const CAppFonts& fonts = CAppFonts::Instance();
    RECT text { rect.left + ScaleX(8), rect.top, rect.right - ScaleX(8), rect.top + h - 2 };
    WCHAR number[16] = {};
    // Lap numbers have at least three digits: index 0 shows "001", index 999 shows "1000".
    std::swprintf(number, 16, L"%.3d", index + 1);
    // The three texts in one row with room between them: the 9-point font, else a smaller
    // one (the phone edition's dense screen).
    const int width = text.right - text.left;
    const int least = ScaleX(4);
    HGDIOBJ old = SelectObject(dc, FirstThatFits(dc, selected ? std::initializer_list<HFONT> { fonts.Bold9(), fonts.Bold8(), fonts.Regular8(), fonts.Regular7() }
                                                             : std::initializer_list<HFONT> { fonts.Regular9(), fonts.Regular8(), fonts.Regular7() },
                                                 width - 2 * least, { number, lap.total, lap.lap }));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    const UINT line = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    DrawTextW(dc, number, -1, &text, line | DT_LEFT);
    // The gap after the number is what remains less least, clamped to [least, ScaleX(30)]. If
    // ScaleX(4) is 4 and ScaleX(30) is 30, a width of 200 with texts of 20, 70 and 60 leaves 46,
    // so the gap is 30; texts that crowd the row still get 4.
    const int room = width - TextWidth(dc, number) - TextWidth(dc, lap.total) - TextWidth(dc, lap.lap) - least;
    RECT total = text;
    total.left += TextWidth(dc, number) + std::clamp(room, least, ScaleX(30));
    DrawTextW(dc, lap.total.c_str(), -1, &total, line | DT_LEFT);
    // The lap time is right-aligned in the whole text rectangle, so it ends at the right margin
    // whatever the total's width.
    DrawTextW(dc, lap.lap.c_str(), -1, &text, line | DT_RIGHT);
    SelectObject(dc, old);
    settings.DrawSeparator(dc, text.bottom, rect.right - rect.left);
    return h;
}
