/*
 * Resolves class identifiers and ProgIDs by reading the registry file afresh on each look-up. It
 * also keeps one loaded module per InprocServer32 path in a process-wide table guarded by a mutex.
 * GetRegisteredClassObject finds the module path and then asks the table, which opens the module
 * on first use and calls its DllGetClassObject. CoFreeUnusedLibraries walks the same table and
 * closes each module whose DllCanUnloadNow answers S_OK.
 */
#include "platform/server_loader.h"

#include "platform/registry_store.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

using GetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT (*)();

struct LoadedServer {
    void* handle;
    GetClassObjectFunction getClassObject;
    CanUnloadNowFunction canUnloadNow;
};

class ServerTable {
  public:
    // A function-local static, so the table is built once, on first use, even when several threads
    // call this together.
    static ServerTable& Instance() {
        static ServerTable table;
        return table;
    }

    // The mutex is held across the load and across the call into the module's export.
    HRESULT GetClassObject(const std::string& path, REFCLSID clsid, REFIID riid, void** out) {
        std::lock_guard lock(mutex_);
        auto found = servers_.find(path);
        // A failed load is not cached, so the next request for the same path tries to open it
        // again.
        if (found == servers_.end()) {
            LoadedServer server{};
            const HRESULT hr = Load(path, server);
            if (FAILED(hr))
                return hr;
            found = servers_.emplace(path, server).first;
        }
        return found->second.getClassObject(clsid, riid, out);
    }

    void FreeUnused() {
        std::lock_guard lock(mutex_);
        for (auto it = servers_.begin(); it != servers_.end();) {
            // A module without DllCanUnloadNow stays loaded until the process ends.
            if (it->second.canUnloadNow != nullptr && it->second.canUnloadNow() == S_OK) {
                ::dlclose(it->second.handle);
                it = servers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return servers_.size();
    }

  private:
    // Local binding: the module keeps its own copy of everything it links, so two modules (or a module
    // and this program) never share a class table or a lock count.
    static HRESULT Load(const std::string& path, LoadedServer& server) {
        // RTLD_NOW resolves every symbol when the module opens, so a missing dependency fails here
        // as CO_E_DLLNOTFOUND rather than later inside a call.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return CO_E_DLLNOTFOUND;
        auto getClassObject = reinterpret_cast<GetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
        if (getClassObject == nullptr) {
            ::dlclose(handle);
            return CO_E_ERRORINDLL;
        }
        // DllCanUnloadNow is optional and may be stored as null.
        server = {handle, getClassObject,
                  reinterpret_cast<CanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"))};
        return S_OK;
    }

    std::mutex mutex_;
    std::map<std::string, LoadedServer> servers_;
};

// Runs a look-up in the registry file, turning a file that cannot be read into its code.
template <class Body> HRESULT WithRegistry(Body&& body) {
    try {
        // Every look-up loads the whole file again, so registrations written by another process
        // are seen at once.
        return body(RegistryStore::Default().Load());
    } catch (const RegistryError& error) {
        return error.Error();
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

} // namespace

HRESULT GetRegisteredClassObject(REFCLSID clsid, REFIID riid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    std::string path;
    const HRESULT found = WithRegistry([&](const RegistryKey& root) {
        const std::string* server = root.Value("CLSID\\" + GuidToString(clsid) + "\\InprocServer32");
        // An empty InprocServer32 default value counts as not registered.
        if (server == nullptr || server->empty())
            return REGDB_E_CLASSNOTREG;
        path = *server;
        return S_OK;
    });
    if (FAILED(found))
        return found;
    return ServerTable::Instance().GetClassObject(path, clsid, riid, out);
}

HRESULT RegisteredClassOfProgId(const std::string& progId, CLSID* clsid) {
    // A backslash is refused because Find would split on it and walk into deeper keys.
    if (progId.empty() || progId.find('\\') != std::string::npos)
        return CO_E_CLASSSTRING;
    return WithRegistry([&](const RegistryKey& root) {
        const std::string* text = root.Value(progId + "\\CLSID");
        const auto parsed = text ? GuidFromString(*text) : std::nullopt;
        if (!parsed)
            return CO_E_CLASSSTRING;
        *clsid = *parsed;
        return S_OK;
    });
}

void CoFreeUnusedLibraries() {
    ServerTable::Instance().FreeUnused();
}

std::size_t LoadedServerCount() {
    return ServerTable::Instance().Count();
}
