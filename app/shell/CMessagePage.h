#pragma once
// The shared page that shows one text and waits for an answer: "Да" and "Нет" (a question)
// or "Готово" alone. Run returns the command that closed it: ID_YES or ID_NO, ID_DONE
// (also for Back), or IDOK (the action key).
//
//     CMessagePage ask(LoadText(IDS_HIDE_ICON_BAR_QUESTION), true);
//     if (ask.Run(Handle()) == ID_YES) ...

#include "CPage.h"

#include <string>

class CMessagePage final : public CPage {
public:
    CMessagePage(std::wstring text, bool yesNo);

    // A page's text as this page shows it: centred and word-wrapped in the regular font and
    // the theme's text colour, starting `top` pixels below the body's top.
    static void PaintText(HDC dc, const RECT& body, const std::wstring& text, int top);

private:
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;

    std::wstring m_text;
};
