// Class information of an object: the type information of its class and the identifiers a client asks
// for by kind (the default source dispatch interface, for event sinks).
#pragma once

#include "platform/dispatch.h"

struct IProvideClassInfo : IUnknown {
    using BaseInterface = IUnknown;
    static constexpr IID iid = MakeGuid("B196B283-BAB4-101A-B69C-00AA00341D07");

    // The type information of the object's class, with a reference for the caller.
    virtual HRESULT GetClassInfo(ITypeInfo** info) = 0;

  protected:
    ~IProvideClassInfo() = default;
};

// The kind GetGUID answers: the identifier of the class's default source dispatch interface.
inline constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

struct IProvideClassInfo2 : IProvideClassInfo {
    using BaseInterface = IProvideClassInfo;
    static constexpr IID iid = MakeGuid("A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851");

    // E_POINTER for a null guid, E_INVALIDARG for a kind the class does not answer.
    virtual HRESULT GetGUID(DWORD kind, GUID* guid) = 0;

  protected:
    ~IProvideClassInfo2() = default;
};
