/*
 * A COM input method that shows a keypad window inside the input panel. Each object adds itself to
 * the shared KeypadServerReferences count while it lives, and deletes itself at its last Release.
 * Select draws the two icon lists and creates the keypad over the panel's client area with the
 * callback registered so far. GetInfo and ReceiveSipInfo report and follow the panel's size, and
 * Deselect destroys the window and unregisters its class.
 */
#include "CDigitpaneImpl.h"

#include "platform/Controls.h"

std::atomic<long>& KeypadServerReferences()
{
    static std::atomic<long> references { 0 };
    return references;
}

namespace {

// The panel button's icon: a small keypad of 3 × 3 keys on the transparent magenta, `size`
// pixels square. Drawn here, as a code library carries no resource script.
HIMAGELIST MakeIcon(int size)
{
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 1, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, size, size);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    HBRUSH key = CreateSolidBrush(RGB(64, 64, 64));
    const RECT all { 0, 0, size, size };
    FillRect(dc, &all, magenta);
    // Each key fills a third of the icon less a one-pixel gap at its top and left: for size 16 the
    // pitch is 5 and the cells cover x 1–4, 6–9 and 11–14, leaving the rest magenta.
    const int pitch = size / 3;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const RECT cell { c * pitch + 1, r * pitch + 1, (c + 1) * pitch, (r + 1) * pitch };
            FillRect(dc, &cell, key);
        }
    }
    // The bitmap leaves the DC before the image list takes it, and its magenta pixels become
    // transparent through the mask.
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
    DeleteObject(bitmap);
    DeleteObject(magenta);
    DeleteObject(key);
    return list;
}

}

CDigitpaneImpl::CDigitpaneImpl()
{
    ++KeypadServerReferences();
}

CDigitpaneImpl::~CDigitpaneImpl()
{
    Deselect();
    ReleaseImages();
    --KeypadServerReferences();
}

HRESULT CDigitpaneImpl::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // IUnknown answers with the IInputMethod base and IDispatch with IDigitpaneImpl; every success
    // adds a reference the caller must release.
    if (iid == IID_IUnknown || iid == IID_IInputMethod)
        *object = static_cast<IInputMethod*>(this);
    else if (iid == IID_IDispatch || iid == IID_IDigitpaneImpl)
        *object = static_cast<IDigitpaneImpl*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CDigitpaneImpl::AddRef()
{
    return ++m_references;
}

ULONG CDigitpaneImpl::Release()
{
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

void CDigitpaneImpl::ReleaseImages()
{
    if (m_narrowImages)
        ImageList_Destroy(m_narrowImages);
    if (m_wideImages)
        ImageList_Destroy(m_wideImages);
    m_narrowImages = m_wideImages = nullptr;
}

HRESULT CDigitpaneImpl::Select(HWND panel)
{
    // Icons from an earlier Select are destroyed before new 16- and 32-pixel lists are drawn.
    ReleaseImages();
    m_narrowImages = MakeIcon(16);
    m_wideImages = MakeIcon(32);
    m_panel = panel;
    m_keypad = std::make_unique<CDigitpaneWnd>();
    m_keypad->SetCallback(m_callback);

    RECT client {};
    GetClientRect(panel, &client);
    if (!CWindow::RegisterWindowClass(kKeypadClass)) {
        MessageBoxW(panel, L"Error registering window class", L"Digitpane", MB_ICONEXCLAMATION);
        m_keypad.reset();
        return E_FAIL;
    }
    // A failed window creation still returns S_OK and keeps m_keypad, whose handle GetInfo and
    // ReceiveSipInfo check before use.
    if (!m_keypad->Create(kKeypadClass, L"", WS_VISIBLE, client, panel)) {
        MessageBoxW(panel, L"Error creating window", L"Digitpane", MB_ICONEXCLAMATION);
        return S_OK;
    }
    ShowWindow(m_keypad->Handle(), SW_SHOW);
    return S_OK;
}

HRESULT CDigitpaneImpl::Deselect()
{
    if (m_keypad) {
        m_keypad->Destroy();
        UnregisterClassW(kKeypadClass, nullptr);
        m_keypad.reset();
    }
    return S_OK;
}

HRESULT CDigitpaneImpl::GetInfo(IMINFO* info)
{
    if (!info)
        return E_POINTER;
    info->cbSize = 40;
    info->hImageNarrow = m_narrowImages;
    info->hImageWide = m_wideImages;
    info->iNarrow = 0;
    info->iWide = 0;
    info->fdwFlags = SIPF_DOCKED;
    info->rcSipRect = RECT {};
    if (m_keypad && m_keypad->Handle())
        GetClientRect(m_keypad->Handle(), &info->rcSipRect);
    return S_OK;
}

HRESULT CDigitpaneImpl::ReceiveSipInfo(SIPINFO* info)
{
    if (!info)
        return E_POINTER;
    if (m_keypad && m_keypad->Handle()) {
        const RECT& panel = info->rcSipRect;
        // The keypad takes the panel's new size at the panel's origin, without repainting now.
        MoveWindow(m_keypad->Handle(), 0, 0, panel.right - panel.left, panel.bottom - panel.top, FALSE);
    }
    return S_OK;
}

HRESULT CDigitpaneImpl::RegisterCallback(IIMCallback* callback)
{
    // Kept so that a keypad made by a later Select receives it as well.
    m_callback = callback;
    if (m_keypad)
        m_keypad->SetCallback(callback);
    return S_OK;
}

HRESULT CDigitpaneImpl::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}
