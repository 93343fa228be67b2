#pragma once
// A main screen that shows only the theme background: the map, the time-zone page and the
// tools screen stand here until they are built.

#include "CScreenView.h"

class CPlainScreen final : public CScreenView {
public:
    bool Create(HWND frame, const RECT& rect) override;
    void ThemeChanged() override { InvalidateRect(Handle(), nullptr, FALSE); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
