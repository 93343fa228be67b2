#pragma once
// The keypad input method: the COM object the input panel creates, selects and drives.

#include "CDigitpaneWnd.h"
#include "DigitpaneIds.h"

#include "platform/ImageList.h"

#include <atomic>
#include <memory>

// The dual interface of the type library; it adds nothing to IDispatch.
struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, DWORD locale, void** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, WCHAR** names, UINT count, DWORD locale, LONG* ids) = 0;
    virtual HRESULT Invoke(LONG id, REFIID iid, DWORD locale, WORD flags, void* params, void* result, void* exception,
                           UINT* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

struct IDigitpaneImpl : IDispatch {
protected:
    ~IDigitpaneImpl() = default;
};

// Objects and locks outstanding, for DllCanUnloadNow.
std::atomic<long>& KeypadServerReferences();

class CDigitpaneImpl final : public IInputMethod, public IDigitpaneImpl {
public:
    CDigitpaneImpl();
    virtual ~CDigitpaneImpl();

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IInputMethod
    HRESULT Select(HWND panel) override;
    HRESULT Deselect() override;
    HRESULT Showing() override { return S_OK; }
    HRESULT Hiding() override { return S_OK; }
    HRESULT GetInfo(IMINFO* info) override;
    HRESULT ReceiveSipInfo(SIPINFO* info) override;
    HRESULT RegisterCallback(IIMCallback* callback) override;
    HRESULT GetImData(DWORD, void*) override { return S_OK; }
    HRESULT SetImData(DWORD, void*) override { return S_OK; }
    HRESULT UserOptionsDlg(HWND) override { return S_OK; }

    // IDispatch: no type information is served at run time.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, DWORD, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, WCHAR**, UINT, DWORD, LONG*) override { return E_NOTIMPL; }
    HRESULT Invoke(LONG, REFIID, DWORD, WORD, void*, void*, void*, UINT*) override { return E_NOTIMPL; }

    // The keypad window while selected (tests look at it).
    CDigitpaneWnd* Keypad() const { return m_keypad.get(); }

private:
    void ReleaseImages();

    std::atomic<ULONG> m_references { 1 };
    HWND m_panel { nullptr };
    HIMAGELIST m_narrowImages { nullptr };
    HIMAGELIST m_wideImages { nullptr };
    std::unique_ptr<CDigitpaneWnd> m_keypad;
    IIMCallback* m_callback { nullptr };
};
