// Small interfaces and classes that exercise the object machinery (a dual interface on a dual base, a plain
// interface), an enumerator over texts and an automation client.
#pragma once

#include "common/error_info_probe.h"
#include "platform/class_factory.h"
#include "platform/dispatch_impl.h"
#include "platform/enum_variant.h"
#include "platform/error_info.h"
#include "platform/object.h"

#include <atomic>
#include <string>
#include <vector>

namespace platform_test {

using Norvane::testing::TakePublishedErrorInfo;

inline constexpr IID IID_ITestPlain = MakeGuid("5A0C1E34-7B2D-4F11-9C3A-1B2C3D4E5F01");
inline constexpr IID IID_ITestShape = MakeGuid("5A0C1E34-7B2D-4F11-9C3A-1B2C3D4E5F03");
inline constexpr IID IID_ITestWidget = MakeGuid("5A0C1E34-7B2D-4F11-9C3A-1B2C3D4E5F04");
inline constexpr CLSID CLSID_TestWidget = MakeGuid("5A0C1E34-7B2D-4F11-9C3A-1B2C3D4E5F10");

#define ITestPlain_MEMBERS(X) X(METHOD, Ping, (std::int32_t * value))
BW_INTERFACE(ITestPlain, IUnknown, ITestPlain_MEMBERS);
#define ITestShape_MEMBERS(X) X(GET, double, Width) X(GET, std::int32_t, Id)
BW_INTERFACE(ITestShape, IDispatch, ITestShape_MEMBERS);
#define ITestWidget_MEMBERS(X)                                                                               \
    X(PROP, std::int16_t, Small)                                                                             \
    X(PROP, ITestPlain*, Partner)                                                                            \
    X(METHOD, Scale, (double factor, std::int32_t times, double* result))                                    \
    X(METHOD, Fail, (BSTR description))
BW_INTERFACE(ITestWidget, ITestShape, ITestWidget_MEMBERS);

// Current reference count, observed through one AddRef/Release pair.
inline ULONG RefCountOf(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// Leaves error information on the thread, as a failing method does, and returns hr.
inline HRESULT ReportError(REFIID riid, std::u16string_view description, HRESULT hr) {
    CComPtr<ICreateErrorInfo> create;
    CreateErrorInfo(&create);
    create->SetGUID(riid);
    create->SetSource(u"PlatformTest");
    create->SetDescription(std::u16string(description).c_str());
    SetErrorInfo(0, QueryAs<IErrorInfo>(create.Get()));
    return hr;
}

// Counts the instances of a class alive and destroyed, to see that every object is destroyed once.
template <class Tag> struct InstanceCounter {
    InstanceCounter() { ++alive; }
    ~InstanceCounter() {
        --alive;
        ++destroyed;
    }
    inline static std::atomic<int> alive{0};
    inline static std::atomic<int> destroyed{0};
};

template <class T> HRESULT Out(T* out, const T& value) {
    return out ? (*out = value, S_OK) : E_POINTER;
}

class CTestWidget : public CComObjectRootBase,
                    public IDispatchImpl<ITestWidget>,
                    public ITestPlain,
                    public InstanceCounter<CTestWidget> {
  public:
    using Interfaces = InterfaceMap<ITestWidget, ITestPlain>;

    HRESULT get_Width(double* value) override { return Out(value, 2.5); }
    HRESULT get_Id(std::int32_t* value) override { return Out(value, 7); }
    HRESULT get_Small(std::int16_t* value) override { return Out(value, small_); }
    HRESULT put_Small(std::int16_t value) override { return small_ = value, S_OK; }
    HRESULT get_Partner(ITestPlain** value) override { return partner_.CopyTo(value); }
    HRESULT put_Partner(ITestPlain* value) override { return partner_ = value, S_OK; }
    HRESULT Scale(double factor, std::int32_t times, double* result) override {
        return Out(result, factor * times);
    }
    HRESULT Fail(BSTR description) override {
        return ReportError(IID_ITestWidget, BstrView(description), E_INVALIDARG);
    }
    HRESULT Ping(std::int32_t* value) override { return Out(value, 7); }

  private:
    std::int16_t small_ = 0;
    CComPtr<ITestPlain> partner_;
};

template <class I = IUnknown> CComPtr<I> NewWidget() {
    return Norvane::CComObjectEx<CTestWidget>::CreateInstance<I>();
}

inline ClassEntry TestWidgetEntry() {
    return {CLSID_TestWidget, "TestWidget", "PlatformTest.TestWidget", ThreadingModel::Free,
            &ComCreator<CTestWidget>::CreateInstance<>};
}

// Each text becomes a new string value; an empty text cannot be handed out (E_INVALIDARG), which shows
// what a failing copy leaves behind.
struct TextToVariant {
    static HRESULT Copy(VARIANT* destination, const std::u16string& text) noexcept {
        if (text.empty())
            return E_INVALIDARG;
        destination->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        destination->vt = VT_BSTR;
        return S_OK;
    }
};

// An enumerator over the current contents of items, which must outlive it; owner is kept alive by it.
inline CComPtr<IEnumVARIANT> EnumeratorOf(const std::vector<std::u16string>& items,
                                          IUnknown* owner = nullptr) {
    return CreateEnumVariant<TextToVariant>(owner, items);
}

// Calls members of an object by name through IDispatch, as an automation client does. Arguments are given
// in declaration order; the call record receives them last first, as automation passes them.
inline HRESULT Call(IDispatch* target, std::u16string name, WORD flags, std::vector<CComVariant> args,
                    VARIANT* result = nullptr, EXCEPINFO* exception = nullptr,
                    UINT* argumentError = nullptr) {
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    if (target->GetIDsOfNames(GUID_NULL, names, 1, 0, &id) != S_OK)
        return DISP_E_UNKNOWNNAME;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID putId = DISPID_PROPERTYPUT;
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    DISPPARAMS params{reversed.data(), put ? &putId : nullptr, static_cast<UINT>(reversed.size()),
                      put ? 1u : 0u};
    return target->Invoke(id, GUID_NULL, 0, flags, &params, result, exception, argumentError);
}

} // namespace platform_test
