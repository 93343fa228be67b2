#pragma once
// A full-screen modal page: the theme background, an optional centred bold title over a
// separator, one soft-key bar from a menu resource with the Back key taken over, and a body
// below the title that the page draws or fills with child windows. Each paint is composed in
// the settings' back buffer and copied once.
//
// A page is made on the stack of the command that opens it:
//
//     CPlaceInfoDialog page;
//     if (page.Run(frame) == ID_DONE) ...
//
// Run shows it over `owner` and returns the command it ended with; afterwards the owner's
// pending keys are dropped, so the key that closed the page does not act again there.
// Done and OK end with ID_DONE, Cancel with ID_CANCEL, the release of Back with the page's
// Back command (ID_CANCEL unless the page sets another). For the window thread.

#include "CPopupMenu.h"
#include "CSoftKeyBar.h"

#include "platform/CWindow.h"

class CPage : public CWindow {
public:
    INT_PTR Run(HWND owner);
    void End(WORD command);

    // Removes the key messages still queued for `window` (the release of the key that
    // closed a page, say).
    static void DropPendingKeys(HWND window);

    HWND Bar() const { return m_bar.Handle(); }
    UINT Menu() const { return m_bar.Menu(); }

protected:
    // `title`: a string of the resource instance, 0 for none.
    explicit CPage(UINT menu, UINT title = 0);

    // The page's window exists at its full size: make the children.
    virtual void OnInit() {}
    // Draws the body over the background already in `dc` (the back buffer).
    virtual void PaintBody(HDC, const RECT&) {}
    // A command of the bar or a menu; the default ends the page on Done, OK and Cancel.
    virtual void OnCommand(WORD command);
    // A child control's notification (an edit box's EN_CHANGE, say).
    virtual void OnControl(WORD, WORD, HWND) {}
    virtual void OnKeyDown(WPARAM) {}
    virtual void OnChar(wchar_t) {}
    virtual void OnKeyUp(WPARAM) {}
    // The release of Back: the default ends the page with its Back command.
    virtual void OnBack() { End(m_backCommand); }

    // Replaces the bar with one of `menu`.
    void SetMenu(UINT menu);
    void SetBackCommand(WORD command) { m_backCommand = command; }
    // The child that takes the keyboard whenever the page gets it (a text box), or null for
    // the page itself; focuses it now.
    void SetFocusChild(HWND child);
    // The client area below the title.
    RECT Body() const;
    // Shows `menu` above the soft-key bar and returns the chosen command (0: none).
    WORD TrackPopup(CPopupMenu& menu);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnPaint();
    int TitleHeight() const;

    CSoftKeyBar m_bar;
    UINT m_menu;
    UINT m_title;
    WORD m_backCommand;
    HWND m_focusChild { nullptr };
};
