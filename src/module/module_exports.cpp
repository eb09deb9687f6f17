// The four entry points of libbeamweaver.so, with C linkage: what a host that loads the library by
// path (through the registry, or by hand) calls. Nothing else of the library is visible outside it.
#include "module/class_table.h"
#include "module/server_registration.h"

#include <beamweaver/server.h>

#include <dlfcn.h>

#include <filesystem>

#include <mutex>
#include <string>

namespace {

namespace Scanning = Norvane::Lumis::Scanning;

// The library's own objects create their value objects and point lists by class identifier inside the
// module, so the module's own class table is filled before the first class is handed out.
void RegisterComponentsOnce() {
    static std::once_flag once;
    std::call_once(once, [] { Scanning::RegisterComponents(); });
}

// The module's full path, as registration writes it under InprocServer32.
std::string ModulePath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::string(info.dli_fname) : path.string();
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
    RegisterComponentsOnce();
    return Scanning::DllGetClassObject(clsid, riid, out);
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return Scanning::DllCanUnloadNow();
}

__attribute__((visibility("default"))) HRESULT DllRegisterServer() {
    return Scanning::RegisterServer(ModulePath());
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
    return Scanning::UnregisterServer(ModulePath());
}

} // extern "C"
