#pragma once
// Makes the numeric keypad input method current while a converter page is open, and the
// method that was current before it again when the page closes, however it closes. The
// keypad marks itself as a panel method ("IsSIPInputMethod" "1") for that time. Where the
// keypad is not registered (the phone edition) nothing changes. For the window thread.

#include "CTouchList.h"

#include "platform/Com.h"
#include "platform/Windows.h"

// Moves `list` over `body` (client coordinates of `page`) less what the shown input panel
// covers, keeping its selected row in sight.
void FitAboveInputPanel(HWND page, CTouchList& list, const RECT& body);

class CKeypadInput {
public:
    CKeypadInput() = default;
    ~CKeypadInput() { End(); }
    CKeypadInput(const CKeypadInput&) = delete;
    CKeypadInput& operator=(const CKeypadInput&) = delete;

    // Remembers the current method and makes the keypad current.
    void Begin();
    // Makes the remembered method current again and unmarks the keypad. Runs once.
    void End();
    // For a page over the converter that needs ordinary text input (the currency picker):
    // the remembered method while it runs, then the keypad again.
    void Suspend();
    void Resume();

private:
    CLSID m_saved {};
    bool m_begun { false };
    bool m_suspended { false };
};
