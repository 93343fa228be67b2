// The single-line text box: caret, typing, backspace, the numeric filter, and change
// notifications to the parent.

#include "ShellInternal.h"

#include "Sync.h"
#include "WindowTable.h"

#include "platform/Controls.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

using namespace Device;

namespace {

// Per-window state of a text box, found by its HWND in States(). `caret` is an index from 0 to
// text.size(), and `scroll` is measured in text pixels.
struct EditState {
    std::wstring text;
    size_t caret { 0 };
    int scroll { 0 }; // pixels of text hidden at the left
    // The font set by WM_SETFONT is never deleted here. `ownFont` is made only when no font is
    // set, and is deleted at WM_NCDESTROY.
    HFONT font { nullptr }; // the owner's, not ours
    HFONT ownFont { nullptr };
    // Extra characters, beyond the digits, that ES_NUMBER accepts; they are set by
    // EM_SETNUMERICCHARS.
    std::wstring numericExtras;
    bool focused { false };
};

// The lock guards the map only. The returned EditState is used without it, and is erased only at
// its window's WM_NCDESTROY.
std::mutex g_lock;
std::map<HWND, std::unique_ptr<EditState>>& States()
{
    static std::map<HWND, std::unique_ptr<EditState>> states;
    return states;
}

// Null before WM_CREATE and after WM_NCDESTROY; EditProc then falls back to DefWindowProcW.
EditState* StateOf(HWND window)
{
    std::lock_guard lock(g_lock);
    const auto it = States().find(window);
    return it == States().end() ? nullptr : it->second.get();
}

DWORD StyleOf(HWND window)
{
    // The style is read on each use, so ES_NUMBER or WS_BORDER set after creation take effect at
    // once.
    return DWORD(GetWindowLongW(window, GWL_STYLE));
}

// The window's text as GetWindowTextW reads it, without a WM_SETTEXT of its own.
void StoreText(HWND window, const std::wstring& text)
{
    // A WM_SETTEXT would come back into EditProc, which resets the caret and runs Changed again;
    // writing the window object under SyncLock avoids that.
    std::lock_guard lock(SyncLock());
    if (WindowObject* w = FindWindowObject(window))
        w->text = text;
}

void Notify(HWND window, WORD code)
{
    // The notification is sent synchronously, with the control ID and the code in wParam. A box
    // without a parent notifies no one.
    if (HWND parent = GetParent(window))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), reinterpret_cast<LPARAM>(window));
}

HFONT FontOf(EditState& state)
{
    if (state.font)
        return state.font;
    if (!state.ownFont)
        state.ownFont = ShellFont(9, false);
    return state.ownFont;
}

int TextWidth(EditState& state, size_t count)
{
    // The width in pixels of the first `count` characters, measured on a memory DC; `count` is
    // clamped to the text length.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOf(state));
    SIZE size {};
    GetTextExtentPoint32W(dc, state.text.c_str(), int(std::min(count, state.text.size())), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

int Padding()
{
    return ShellScale(3);
}

// Scrolls so that the caret stays inside the box.
void KeepCaretVisible(HWND window, EditState& state)
{
    // For example, with inner 100 and scroll 0, a caret at x = 130 sets scroll to 30, putting the
    // caret on the right edge. Moving the caret back to 20 then sets scroll to 20. Keeping inner
    // at 1 or more guards tiny boxes.
    RECT client;
    GetClientRect(window, &client);
    const int inner = std::max(1, int(client.right) - 2 * Padding());
    const int caretX = TextWidth(state, state.caret);
    if (caretX - state.scroll > inner)
        state.scroll = caretX - inner;
    if (caretX < state.scroll)
        state.scroll = caretX;
}

void Changed(HWND window, EditState& state)
{
    // The text is stored first, so a parent reading GetWindowTextW during EN_CHANGE sees the new
    // text.
    StoreText(window, state.text);
    KeepCaretVisible(window, state);
    InvalidateRect(window, nullptr, FALSE);
    Notify(window, EN_CHANGE);
}

bool Accepts(HWND window, const EditState& state, wchar_t c)
{
    // Control characters are refused; backspace is handled before this check.
    if (c < 0x20)
        return false;
    if (!(StyleOf(window) & ES_NUMBER))
        return true;
    return (c >= L'0' && c <= L'9') || state.numericExtras.find(c) != std::wstring::npos;
}

void OnChar(HWND window, EditState& state, wchar_t c)
{
    if (c == L'\b') {
        // Backspace removes the character before the caret. At position 0 nothing changes and no
        // EN_CHANGE is sent.
        if (state.caret == 0)
            return;
        state.text.erase(--state.caret, 1);
        Changed(window, state);
        return;
    }
    if (!Accepts(window, state, c))
        return;
    state.text.insert(state.caret++, 1, c);
    Changed(window, state);
}

void Paint(HWND window, EditState& state)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    const bool border = StyleOf(window) & WS_BORDER;
    // With WS_BORDER, the whole area is filled black and the inside white, leaving a one-pixel
    // frame.
    ShellFill(dc, client, border ? RGB(0, 0, 0) : RGB(255, 255, 255));
    RECT inside = client;
    if (border)
        InflateRect(&inside, -1, -1);
    ShellFill(dc, inside, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, FontOf(state));
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    const int x = Padding() - state.scroll;
    const int y = (client.bottom - metrics.tmHeight) / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(window) ? RGB(0, 0, 0) : RGB(128, 128, 128));
    // The text starts `scroll` pixels to the left of the padding, is centred vertically, and is
    // clipped to the inside of the frame.
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &inside, state.text.c_str(), UINT(state.text.size()), nullptr);
    if (state.focused) {
        const int caretX = x + TextWidth(state, state.caret);
        // The caret is a bar at least one pixel wide and as tall as the font, drawn only while
        // focused.
        ShellFill(dc, RECT { caretX, y, caretX + std::max(1, ShellScale(1)), y + metrics.tmHeight }, RGB(0, 0, 0));
    }
    SelectObject(dc, old);
    EndPaint(window, &paint);
}

// Caret position nearest to x (client pixels).
size_t CaretAt(EditState& state, int x)
{
    // `target` is in text coordinates. The loop picks the prefix whose width is nearest, keeping
    // the earlier one on a tie. With "ab" widths 6 and 12 and target 8, the distances are 8, 2 and
    // 4, so the caret goes to 1.
    const int target = x - Padding() + state.scroll;
    size_t best = 0;
    int bestDistance = std::abs(target);
    for (size_t i = 1; i <= state.text.size(); ++i) {
        const int distance = std::abs(TextWidth(state, i) - target);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        // The initial text comes from the window name, with the caret at its end. Messages before
        // WM_CREATE find no state and go to DefWindowProcW.
        auto state = std::make_unique<EditState>();
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create->lpszName)
            state->text = create->lpszName;
        state->caret = state->text.size();
        std::lock_guard lock(g_lock);
        States()[window] = std::move(state);
        return 0;
    }
    EditState* state = StateOf(window);
    if (!state)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    // This is the last message a window gets. Once the state is erased, any later message goes to
    // DefWindowProcW.
    case WM_NCDESTROY: {
        if (state->ownFont)
            DeleteObject(state->ownFont);
        std::lock_guard lock(g_lock);
        States().erase(window);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(window, *state); return 0;
    case WM_SETTEXT:
        // A null text clears the box. The caret goes to the end, scroll resets, and EN_CHANGE
        // follows.
        state->text = lParam ? reinterpret_cast<const WCHAR*>(lParam) : L"";
        state->caret = state->text.size();
        state->scroll = 0;
        Changed(window, *state);
        return TRUE;
    case WM_CHAR: OnChar(window, *state, wchar_t(wParam)); return 0;
    case WM_KEYDOWN:
        // Only left and right move the caret. Up and down go to the parent. Every other key,
        // delete included, is ignored without a repaint.
        if (wParam == VK_LEFT && state->caret > 0)
            --state->caret;
        else if (wParam == VK_RIGHT && state->caret < state->text.size())
            ++state->caret;
        else if (wParam == VK_UP || wParam == VK_DOWN) {
            // One line has no use for them: the page around moves on.
            if (HWND parent = GetParent(window))
                PostMessageW(parent, WM_KEYDOWN, wParam, lParam);
            return 0;
        } else
            return 0;
        KeepCaretVisible(window, *state);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state->focused = message == WM_SETFOCUS;
        InvalidateRect(window, nullptr, FALSE);
        Notify(window, state->focused ? EN_SETFOCUS : EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        state->caret = CaretAt(*state, GET_X_LPARAM(lParam));
        // SetFocus brings WM_SETFOCUS, which marks the box focused and repaints it.
        SetFocus(window);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_SETFONT:
        // A null font falls back to the box's own font through FontOf, and lParam asks for a
        // redraw.
        state->font = reinterpret_cast<HFONT>(wParam);
        KeepCaretVisible(window, *state);
        if (lParam)
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    case EM_SETSEL: {
        // Only the end of the selection is used, as the caret: -1 means the end of the text, and
        // larger values are clamped.
        const size_t end = lParam < 0 ? state->text.size() : size_t(lParam);
        state->caret = std::min(end, state->text.size());
        KeepCaretVisible(window, *state);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case EM_SETNUMERICCHARS:
        state->numericExtras = lParam ? reinterpret_cast<const WCHAR*>(lParam) : L"";
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Text boxes exist as soon as the device library is loaded, as on the phone.
[[maybe_unused]] const bool g_registered = [] {
    // The class has only its procedure and name, and takes the standard edit class name, so
    // CreateWindow with WC_EDITW makes these boxes.
    WNDCLASSW wc {};
    wc.lpfnWndProc = EditProc;
    wc.lpszClassName = WC_EDITW;
    return RegisterClassW(&wc) != 0;
}();

}
