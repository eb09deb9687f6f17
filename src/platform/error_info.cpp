// One per-thread error slot for the whole process, although a program and every module it loads
// (libbeamweaver.so) each carry their own copy of this layer: a program publishes its error functions
// as BeamweaverProcessErrorServices (executables that link this layer export that symbol dynamically,
// modules keep theirs hidden), and a copy inside a loaded module forwards to them. So a failure inside
// the module reaches a caller that reads the program's slot, and the error objects are the program's,
// whose code stays mapped when the module is unloaded.
#include "platform/error_info.h"

#include "platform/object.h"

#include <dlfcn.h>

#include <cstdint>

// The error functions of one copy of this layer, working on that copy's own slot. A module uses a
// program's table only when its version is the one the module was built with.
struct BeamweaverErrorServices {
    std::uint32_t version;
    HRESULT (*createErrorInfo)(ICreateErrorInfo** out);
    HRESULT (*setErrorInfo)(IErrorInfo* info);
    HRESULT (*getErrorInfo)(IErrorInfo** out);
};

extern "C" const BeamweaverErrorServices BeamweaverProcessErrorServices;

namespace {

constexpr std::uint32_t kErrorServicesVersion = 1;

// The error-information object: written once through ICreateErrorInfo, read through IErrorInfo.
class CErrorInfo : public CComObjectRootBase, public IErrorInfo, public ICreateErrorInfo {
  public:
    using Interfaces = InterfaceMap<IErrorInfo, ICreateErrorInfo>;

    HRESULT GetGUID(GUID* guid) override {
        if (guid == nullptr)
            return E_POINTER;
        *guid = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* out) override { return CopyOut(source_, out); }
    HRESULT GetDescription(BSTR* out) override { return CopyOut(description_, out); }
    HRESULT GetHelpFile(BSTR* out) override { return CopyOut(helpFile_, out); }
    HRESULT GetHelpContext(DWORD* out) override {
        if (out == nullptr)
            return E_POINTER;
        *out = helpContext_;
        return S_OK;
    }

    HRESULT SetGUID(REFIID guid) override {
        guid_ = guid;
        return S_OK;
    }
    HRESULT SetSource(LPCOLESTR text) override { return CopyIn(text, source_); }
    HRESULT SetDescription(LPCOLESTR text) override { return CopyIn(text, description_); }
    HRESULT SetHelpFile(LPCOLESTR text) override { return CopyIn(text, helpFile_); }
    HRESULT SetHelpContext(DWORD context) override {
        helpContext_ = context;
        return S_OK;
    }

  private:
    static HRESULT CopyOut(const std::u16string& text, BSTR* out) {
        if (out == nullptr)
            return E_POINTER;
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT CopyIn(LPCOLESTR text, std::u16string& field) {
        try {
            field = text ? std::u16string(text) : std::u16string();
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    GUID guid_{};
    std::u16string source_;
    std::u16string description_;
    std::u16string helpFile_;
    DWORD helpContext_ = 0;
};

thread_local CComPtr<IErrorInfo> t_errorInfo;

HRESULT CreateOwnErrorInfo(ICreateErrorInfo** out) {
    *out = nullptr;
    auto* info = new (std::nothrow) CComObjectNoLock<CErrorInfo>();
    if (info == nullptr)
        return E_OUTOFMEMORY;
    info->AddRef();
    const HRESULT hr = info->QueryInterface(ICreateErrorInfo::iid, reinterpret_cast<void**>(out));
    info->Release();
    return hr;
}

HRESULT SetOwnErrorInfo(IErrorInfo* info) {
    t_errorInfo = info;
    return S_OK;
}

HRESULT GetOwnErrorInfo(IErrorInfo** out) {
    *out = t_errorInfo.Detach();
    return *out ? S_OK : S_FALSE;
}

// The program's table, when this copy lives in a module the program loaded. Null when this copy is the
// program's own (the search then finds this very table), when the table has another layout, or when the
// host publishes none: a program linked without the export, or an interpreter, which exports nothing.
// This copy then keeps its own slot, so its own code still reads what its methods leave there
// (automation calls inside the module still fill in their exception records); only the host cannot.
const BeamweaverErrorServices* FindHostErrorServices() {
    const auto* found =
        static_cast<const BeamweaverErrorServices*>(::dlsym(RTLD_DEFAULT, "BeamweaverProcessErrorServices"));
    if (found == nullptr || found == &BeamweaverProcessErrorServices ||
        found->version != kErrorServicesVersion)
        return nullptr;
    return found;
}

// Looked up once: a program's table lives as long as the program, and a copy that uses its own slot
// pays one test per call.
const BeamweaverErrorServices* HostErrorServices() {
    static const BeamweaverErrorServices* const host = FindHostErrorServices();
    return host;
}

} // namespace

extern "C" const BeamweaverErrorServices BeamweaverProcessErrorServices = {
    kErrorServicesVersion, &CreateOwnErrorInfo, &SetOwnErrorInfo, &GetOwnErrorInfo};

HRESULT CreateErrorInfo(ICreateErrorInfo** out) {
    if (out == nullptr)
        return E_POINTER;
    if (const BeamweaverErrorServices* host = HostErrorServices())
        return host->createErrorInfo(out);
    return CreateOwnErrorInfo(out);
}

HRESULT SetErrorInfo(DWORD, IErrorInfo* info) {
    if (const BeamweaverErrorServices* host = HostErrorServices())
        return host->setErrorInfo(info);
    return SetOwnErrorInfo(info);
}

HRESULT GetErrorInfo(DWORD, IErrorInfo** out) {
    if (out == nullptr)
        return E_POINTER;
    if (const BeamweaverErrorServices* host = HostErrorServices())
        return host->getErrorInfo(out);
    return GetOwnErrorInfo(out);
}
