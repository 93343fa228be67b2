#pragma once
// The reference counting and QueryInterface every simple COM object repeats: an object with
// one interface (besides IUnknown), and a class factory that makes such objects.

#include "platform/Com.h"

#include <atomic>

// Starts with one reference; the last Release deletes the object.
template<typename Interface, const IID& InterfaceId>
class CComObject : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == InterfaceId) {
            AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~CComObject() = default;

private:
    std::atomic<ULONG> m_references { 1 };
};

// Makes `Object`s (no aggregation) and hands out the interface asked for.
template<typename Object>
class CComClassFactory final : public CComObject<IClassFactory, IID_IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* made = new Object;
        const HRESULT hr = made->QueryInterface(iid, object);
        made->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};
