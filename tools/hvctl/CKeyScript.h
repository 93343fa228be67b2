#pragma once
// Phone keys fed to the running program, one step at a time, each once the program has
// handled what the step before set off (its posted messages, paints and due timers). The
// steps run from whatever message loop is in charge, so a key that opens a menu or a page
// leaves the next key to that menu's or page's loop.
//
//   "SoftRight Down Return"      the Menu key, then the second entry
//   "text:sao wait:500 tap:120,200"
//
// Keys: Left Right Up Down Return Back SoftLeft SoftRight Space; text:CHARACTERS (typed, no
// blanks), tap:X,Y (screen pixels), wait:MS (the device clock moves on).

#include "platform/CWindow.h"

#include <functional>
#include <string>
#include <vector>

class CKeyScript final : public CWindow {
public:
    // False, with `error` set, for a word that is none of the above.
    bool Parse(const std::string& script, std::string* error);
    // Runs the steps from the window thread's loops, then `done` (the program settled).
    // Call it, then run a message loop until WM_QUIT; `done` may post the quit.
    bool Start(std::function<void()> done);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Step();

    std::vector<std::function<void()>> m_steps;
    std::function<void()> m_done;
    std::size_t m_next { 0 };
    int m_yields { 0 };
};
