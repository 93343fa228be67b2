#pragma once
// Screen 3, the tools: one entry per tool with its themed icon and title; the selected entry
// shows its description under the title. Up and Down (posted by the frame) move the
// selection; Return or a tap opens the entry's page, through the opener the program gives
// (the pages live in layers above the screens). The release of Back ends the program.

#include "CScreenView.h"
#include "CTouchList.h"

#include <string>
#include <vector>

// The entries, in order: their numbers index the theme's tool icons.
enum eTool {
    eCurrencyTool = 0,
    eUnitTool = 1,
    ePlannerTool = 2,
    eStopwatchTool = 3,
    eUpdateTool = 4,
    eSettingsTool = 5,
    eAboutTool = 6,
    eToolCount = 7
};

// Opens tool `tool`'s page modally over `frame` and returns once it has closed.
using ToolOpener = void (*)(int tool, HWND frame);

class CToolsView : public CScreenView, private IRowDrawer {
public:
    explicit CToolsView(ToolOpener opener);

    bool Create(HWND frame, const RECT& rect) override;
    // The icons follow the theme.
    void ThemeChanged() override { InvalidateRect(m_list.Handle(), nullptr, FALSE); }

    CTouchList& List() { return m_list; }
    // The title (string 296, 297, 107, 298, 291, 278 or 299) of a tool.
    static UINT TitleOf(int tool);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Entry {
        int number;
        std::wstring title;
        std::wstring description;
    };

    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;
    void SelectionChanged(int index) override;
    void OnKeyDown(WPARAM key);
    void Open(int index);

    ToolOpener m_opener;
    CTouchList m_list;
    std::vector<Entry> m_entries;
    // Each row's height once measured; -1 until then.
    std::vector<int> m_heights;
};
