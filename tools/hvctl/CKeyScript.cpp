/*
 * Turns a script of words into a list of step callables, then runs them one per UM_STEP message
 * posted to a 1x1 window. Parse fills m_steps and must run first. Start stores the done callback,
 * creates the window and posts the first step. Each Step defers itself while other messages wait.
 * Otherwise it runs the program until idle, runs one step and posts the next, calling done once
 * m_next reaches the end.
 */
#include "CKeyScript.h"

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Module.h"

#include <cstdio>
#include <sstream>

namespace {

// The private message that drives the script; each one handled runs at most one step.
constexpr UINT UM_STEP = WM_USER + 1;
constexpr const wchar_t* kClassName = L"HvctlKeyScript";
// A step waits at most this many turns for the program to settle (a page that keeps posting).
constexpr int kMaxYields = 10'000;

struct NamedKey {
    const char* name;
    WPARAM key;
};
constexpr NamedKey kKeys[] = {
    { "Left", VK_LEFT }, { "Right", VK_RIGHT }, { "Up", VK_UP }, { "Down", VK_DOWN },
    { "Return", VK_RETURN }, { "Back", VK_ESCAPE }, { "SoftLeft", VK_F1 }, { "SoftRight", VK_F2 },
};

// Decimal only. It fails on an empty string or any trailing character, so "12x" is refused while
// "120" gives 120.
bool ParseNumber(const std::string& text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0';
}

}

bool CKeyScript::Parse(const std::string& script, std::string* error)
{
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        bool known = false;
        for (const NamedKey& named : kKeys) {
            if (word == named.name) {
                const WPARAM key = named.key;
                m_steps.push_back([key] { Device::PressKey(key); });
                known = true;
            }
        }
        if (known)
            continue;
        if (word == "Space") {
            m_steps.push_back([] { Device::TypeText(L" "); });
        } else if (word.starts_with("text:") && word.size() > 5) {
            const std::wstring text = Device::FromUtf8(word.substr(5));
            m_steps.push_back([text] { Device::TypeText(text); });
        } else if (word.starts_with("tap:") && word.find(',') != std::string::npos) {
            const std::size_t comma = word.find(',');
            long x = 0, y = 0;
            // The text between "tap:" and the comma is x and the rest is y, so tap:120,200 gives
            // 120 and 200. Negatives and non-numbers are refused.
            if (!ParseNumber(word.substr(4, comma - 4), x) || !ParseNumber(word.substr(comma + 1), y) || x < 0 || y < 0) {
                *error = "tap wants screen pixels, as tap:120,200: " + word;
                return false;
            }
            m_steps.push_back([x, y] { Device::Tap(int(x), int(y)); });
        } else if (word.starts_with("wait:")) {
            long ms = 0;
            if (!ParseNumber(word.substr(5), ms) || ms < 0 || ms > 86'400'000) {
                *error = "wait wants milliseconds, as wait:500: " + word;
                return false;
            }
            // A frame at a time, so animations and timers move as they would.
            m_steps.push_back([ms] {
                // For example, wait:40 advances 16, 16 and then 8 ms, running the program to idle
                // after each.
                for (long left = ms; left > 0; left -= 16) {
                    DeviceClock::Advance(DWORD(std::min(left, 16L)));
                    Device::RunUntilIdle();
                }
            });
        } else {
            *error = "unknown key \"" + word + "\"";
            return false;
        }
    }
    return true;
}

bool CKeyScript::Start(std::function<void()> done)
{
    m_done = std::move(done);
    RegisterWindowClass(kClassName);
    if (!Create(kClassName, L"", 0, RECT { 0, 0, 1, 1 }))
        return false;
    PostMessageW(Handle(), UM_STEP, 0, 0);
    return true;
}

LRESULT CKeyScript::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_STEP) {
        Step();
        return 0;
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

void CKeyScript::Step()
{
    // Anything the last step set off goes first; paints and timers are handled here.
    MSG pending {};
    // If anything other than a paint or a timer is still queued, the step re-posts itself and
    // returns. After kMaxYields such turns it goes ahead anyway, so a page that keeps posting
    // cannot stall the script.
    if (PeekMessageW(&pending, nullptr, 0, 0, PM_NOREMOVE) && pending.message != WM_PAINT
        && pending.message != WM_TIMER && m_yields < kMaxYields) {
        ++m_yields;
        PostMessageW(Handle(), UM_STEP, 0, 0);
        return;
    }
    m_yields = 0;
    Device::RunUntilIdle();
    // After the last step, done runs and nothing more is posted, so the script stops here.
    if (m_next == m_steps.size()) {
        if (m_done)
            m_done();
        return;
    }
    m_steps[m_next++]();
    PostMessageW(Handle(), UM_STEP, 0, 0);
}
