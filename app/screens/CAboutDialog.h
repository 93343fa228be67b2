#pragma once
// The About page: the program's version and the credits of every data source it ships or
// uses (string 108), centred from one third of the page down. Web starts the browser with
// the product's web page (LoadProductPage); Done, OK or Back closes the page.
//
// Text taller than its room moves up, then takes the 8- or 7-point font; what still does
// not fit scrolls a line at a time with Up and Down, arrows at the right showing where
// more lies.

#include "CPage.h"

#include <string>
#include <vector>

class CAboutDialog final : public CPage {
public:
    CAboutDialog();

    // "0.01" for version 0.1: the program's major and minor version, "%d.%.2d".
    static std::wstring VersionText();
    const std::wstring& Text() const { return m_text; }
    // The first line shown and the most it can be (0 when everything fits).
    int FirstLine() const { return m_firstLine; }
    int LastFirstLine() const { return m_lastFirstLine; }

private:
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;
    void OnKeyDown(WPARAM key) override;

    std::wstring m_text;
    int m_firstLine { 0 };
    int m_lastFirstLine { 0 };
};
