// The device's own input method: a plain on-screen keyboard of four rows of ten keys.
// It talks to the host only through IInputMethod and IIMCallback, as any method does.

#include "ShellInternal.h"

#include "platform/CWindow.h"
#include "platform/ComObject.h"
#include "platform/InputPanel.h"

#include <atomic>
#include <memory>

using namespace Device;

namespace {

// One key of the grid, at the index row * kColumns + column in kKeys.
struct KeyCap {
    const wchar_t* label;
    BYTE key;          // virtual key
    wchar_t character; // 0: a key without a character (sent as a virtual key)
};

// The keys split the client area into a 10 by 4 grid, and kKeys must hold exactly kRows * kColumns
// entries.
constexpr int kColumns = 10;
constexpr int kRows = 4;

// Row-major; letters send their lower-case character with the letter's virtual key.
constexpr KeyCap kKeys[kRows * kColumns] = {
    { L"1", '1', L'1' }, { L"2", '2', L'2' }, { L"3", '3', L'3' }, { L"4", '4', L'4' }, { L"5", '5', L'5' },
    { L"6", '6', L'6' }, { L"7", '7', L'7' }, { L"8", '8', L'8' }, { L"9", '9', L'9' }, { L"0", '0', L'0' },
    { L"q", 'Q', L'q' }, { L"w", 'W', L'w' }, { L"e", 'E', L'e' }, { L"r", 'R', L'r' }, { L"t", 'T', L't' },
    { L"y", 'Y', L'y' }, { L"u", 'U', L'u' }, { L"i", 'I', L'i' }, { L"o", 'O', L'o' }, { L"p", 'P', L'p' },
    { L"a", 'A', L'a' }, { L"s", 'S', L's' }, { L"d", 'D', L'd' }, { L"f", 'F', L'f' }, { L"g", 'G', L'g' },
    { L"h", 'H', L'h' }, { L"j", 'J', L'j' }, { L"k", 'K', L'k' }, { L"l", 'L', L'l' }, { L"\u2190", BYTE(VK_BACK), 0 },
    { L"z", 'Z', L'z' }, { L"x", 'X', L'x' }, { L"c", 'C', L'c' }, { L"v", 'V', L'v' }, { L"b", 'B', L'b' },
    { L"n", 'N', L'n' }, { L"m", 'M', L'm' }, { L".", 0xBE, L'.' }, { L"\u2423", BYTE(VK_SPACE), L' ' },
    { L"\u21B5", BYTE(VK_RETURN), 0 },
};

constexpr const wchar_t* kClass = L"HvDeviceKeyboard";

class CKeyboardWindow final : public CWindow {
public:
    // Stays null until RegisterCallback runs after Select; until then Send drops every key. The
    // pointer is stored without an AddRef.
    IIMCallback* callback { nullptr };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        // Painting fills the whole client area, so the erase is skipped to avoid flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: return OnPaint();
        case WM_LBUTTONDOWN: {
            // A press outside every key rectangle (the leftover strip at the right or bottom) does
            // nothing.
            const int key = KeyAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (key < 0)
                return 0;
            // The capture makes the button-up arrive here even when the stylus is lifted outside
            // the window.
            SetCapture(Handle());
            m_pressed = key;
            Send(key, true);
            InvalidateRect(Handle(), nullptr, FALSE);
            return 0;
        }
        case WM_LBUTTONUP:
            if (m_pressed >= 0) {
                // The key first pressed goes up, wherever the stylus is lifted.
                Send(m_pressed, false);
                m_pressed = -1;
                InvalidateRect(Handle(), nullptr, FALSE);
            }
            if (GetCapture() == Handle())
                ReleaseCapture();
            return 0;
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }

private:
    // The grid uses integer division. For a 240x80 client, w = 24 and h = 20, so index 29 (column
    // 9, row 2) is {216, 40, 240, 60]. Pixels left over by the division lie outside every key.
    RECT KeyRect(int index) const
    {
        RECT client;
        GetClientRect(Handle(), &client);
        const int w = client.right / kColumns;
        const int h = client.bottom / kRows;
        const int col = index % kColumns;
        const int row = index / kColumns;
        return RECT { col * w, row * h, (col + 1) * w, (row + 1) * h };
    }

    int KeyAt(int x, int y) const
    {
        for (int i = 0; i < kRows * kColumns; ++i) {
            const RECT r = KeyRect(i);
            if (PtInRect(&r, POINT { x, y }))
                return i;
        }
        return -1;
    }

    // Keys without a character (backspace, return) go as virtual keys. The others go as one
    // character event: the down carries KeyStateDownFlag, and the up carries the previous-down and
    // no-character flags. The host posts WM_CHAR only for the down, so each press types one
    // character.
    void Send(int index, bool down)
    {
        if (!callback)
            return;
        const KeyCap& cap = kKeys[index];
        if (!cap.character) {
            callback->SendVirtualKey(cap.key, KEYEVENTF_SILENT | (down ? 0 : KEYEVENTF_KEYUP));
            return;
        }
        UINT shift = down ? KeyStateDownFlag : (KeyStatePrevDownFlag | KeyShiftNoCharacterFlag);
        UINT character = cap.character;
        // The same state is passed as the overall shift value and as the one-entry state array.
        callback->SendCharEvents(cap.key, shift, 1, &shift, &character);
    }

    LRESULT OnPaint()
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT client;
        GetClientRect(Handle(), &client);
        ShellFill(dc, client, RGB(40, 40, 40));
        for (int i = 0; i < kRows * kColumns; ++i) {
            RECT r = KeyRect(i);
            // Shrinking by one pixel leaves a line of the dark background between neighbouring
            // keys.
            InflateRect(&r, -1, -1);
            const bool pressed = i == m_pressed;
            if (pressed)
                ShellFill(dc, r, RGB(255, 255, 255));
            else
                ShellGradient(dc, r, RGB(110, 110, 110), RGB(60, 60, 60));
            ShellText(dc, kKeys[i].label, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                      pressed ? RGB(0, 0, 0) : RGB(255, 255, 255), 9, true);
        }
        EndPaint(Handle(), &paint);
        return 0;
    }

    // Index of the key being held, or -1 when none is. That key is painted white.
    int m_pressed { -1 };
};

// Select builds the key window inside the panel's client area, and Deselect destroys it. The host
// must call RegisterCallback after Select, because the callback is stored on that window.
class CDeviceKeyboard final : public CComObject<IInputMethod, IID_IInputMethod> {
public:
    HRESULT Select(HWND panel) override
    {
        CWindow::RegisterWindowClass(kClass);
        RECT client;
        GetClientRect(panel, &client);
        m_window = std::make_unique<CKeyboardWindow>();
        // Any earlier window is replaced. A failed Create gives E_FAIL.
        return m_window->Create(kClass, L"", WS_VISIBLE, client, panel) ? S_OK : E_FAIL;
    }
    HRESULT Deselect() override
    {
        m_window.reset();
        return S_OK;
    }
    HRESULT Showing() override { return S_OK; }
    HRESULT Hiding() override { return S_OK; }
    HRESULT GetInfo(IMINFO* info) override
    {
        if (!info)
            return E_POINTER;
        info->hImageNarrow = nullptr;
        info->hImageWide = nullptr;
        info->iNarrow = 0;
        info->iWide = 0;
        // The reported rectangle is the key window's client area, or empty before Select.
        info->fdwFlags = SIPF_DOCKED;
        info->rcSipRect = RECT {};
        if (m_window && m_window->Handle())
            GetClientRect(m_window->Handle(), &info->rcSipRect);
        return S_OK;
    }
    HRESULT ReceiveSipInfo(SIPINFO* info) override
    {
        if (info && m_window && m_window->Handle())
            MoveWindow(m_window->Handle(), 0, 0, info->rcSipRect.right - info->rcSipRect.left,
                       info->rcSipRect.bottom - info->rcSipRect.top, FALSE);
        return S_OK;
    }
    HRESULT RegisterCallback(IIMCallback* callback) override
    {
        if (m_window)
            m_window->callback = callback;
        return S_OK;
    }
    HRESULT GetImData(DWORD, void*) override { return S_OK; }
    HRESULT SetImData(DWORD, void*) override { return S_OK; }
    HRESULT UserOptionsDlg(HWND) override { return S_OK; }

private:
    // The destructor is private, so only the reference count can destroy the object.
    ~CDeviceKeyboard() override = default;

    std::unique_ptr<CKeyboardWindow> m_window;
};

}

namespace Device {

HRESULT CreateDeviceKeyboard(REFIID iid, void** object)
{
    auto* keyboard = new CDeviceKeyboard;
    // Release comes after QueryInterface, so the object is not freed before the caller holds its
    // own reference.
    const HRESULT hr = keyboard->QueryInterface(iid, object);
    keyboard->Release();
    return hr;
}

}
