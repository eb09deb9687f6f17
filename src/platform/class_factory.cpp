/*
 * Keeps the process's table of creatable classes and each value interface's default class, and
 * builds CoCreateInstance, CLSIDFromProgID and class factories on it. One Registry, made on first
 * use, guards its data with a shared mutex: lookups share it, changes take it alone. Entries live
 * in a deque and are only appended or overwritten, never erased, so a pointer from a lookup keeps
 * pointing at a live entry. Lookups skip entries whose creator is null. A class not found locally
 * falls back to the registry file.
 */
#include "platform/class_factory.h"

#include "platform/bstr.h"
#include "platform/module_lock.h"
#include "platform/object.h"
#include "platform/server_loader.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace {

class Registry {
  public:
    static Registry& Instance() {
        static Registry registry;
        return registry;
    }

    // Overwriting in place keeps one entry per identifier and re-enables an entry that Remove
    // disabled.
    void Add(const ClassEntry& entry) {
        std::unique_lock lock(mutex_);
        for (auto& existing : entries_) {
            if (existing.clsid == entry.clsid) {
                existing = entry;
                return;
            }
        }
        // Appending to a deque leaves references to existing elements valid, which the pointers
        // returned by Find rely on.
        entries_.push_back(entry);
    }

    void Remove(REFCLSID clsid) {
        std::unique_lock lock(mutex_);
        // Entries stay in place so pointers handed out earlier remain valid; they are disabled instead.
        for (auto& existing : entries_)
            if (existing.clsid == clsid)
                existing.create = nullptr;
    }

    const ClassEntry* Find(REFCLSID clsid) const {
        std::shared_lock lock(mutex_);
        for (const auto& e : entries_)
            if (e.clsid == clsid && e.create)
                return &e;
        return nullptr;
    }

    // The first enabled entry in registration order wins; for example, "beamweaver.patternline.1"
    // matches progId "Beamweaver.PatternLine" through the ".1" form.
    const ClassEntry* FindByName(std::string_view name) const {
        std::shared_lock lock(mutex_);
        for (const auto& e : entries_)
            if (e.create && Matches(e, name))
                return &e;
        return nullptr;
    }

    void SetDefault(REFIID riid, REFCLSID clsid) {
        std::unique_lock lock(mutex_);
        defaults_[riid] = clsid;
    }

    // The identifier is copied and the lock released before Find, which takes the shared lock
    // again; a std::shared_mutex must not be locked twice by one thread. A default whose class was
    // removed yields null.
    const ClassEntry* FindDefault(REFIID riid) const {
        CLSID clsid;
        {
            std::shared_lock lock(mutex_);
            auto it = defaults_.find(riid);
            if (it == defaults_.end())
                return nullptr;
            clsid = it->second;
        }
        return Find(clsid);
    }

  private:
    static bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   // Characters go through unsigned char because std::tolower on a negative char
                   // is undefined.
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    }
    static bool Matches(const ClassEntry& e, std::string_view name) {
        return EqualsIgnoringCase(e.name, name) || EqualsIgnoringCase(e.progId, name) ||
               EqualsIgnoringCase(e.progId + ".1", name);
    }

    mutable std::shared_mutex mutex_;
    std::deque<ClassEntry> entries_;
    std::unordered_map<IID, CLSID, GuidHash> defaults_;
};

class CClassFactory : public CComObjectRootBase, public IClassFactory {
  public:
    using Interfaces = InterfaceMap<IClassFactory>;

    explicit CClassFactory(CreatorFunction create) : create_(create) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        return create_(outer, riid, out);
    }
    // Any nonzero value locks and zero unlocks; DllCanUnloadNow refuses while the count is above
    // zero.
    HRESULT LockServer(int lock) override {
        if (lock)
            ModuleLockIncrement();
        else
            ModuleLockDecrement();
        return S_OK;
    }

  private:
    CreatorFunction create_;
};

} // namespace

void RegisterClasses(const std::vector<ClassEntry>& entries) {
    for (const auto& e : entries)
        Registry::Instance().Add(e);
}

void UnregisterClasses(const std::vector<ClassEntry>& entries) {
    for (const auto& e : entries)
        Registry::Instance().Remove(e.clsid);
}

const ClassEntry* FindClass(REFCLSID clsid) {
    return Registry::Instance().Find(clsid);
}

const ClassEntry* FindClassByName(std::string_view name) {
    return Registry::Instance().FindByName(name);
}

void RegisterDefaultClass(REFIID riid, REFCLSID clsid) {
    Registry::Instance().SetDefault(riid, clsid);
}

const ClassEntry* FindDefaultClass(REFIID riid) {
    return Registry::Instance().FindDefault(riid);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID riid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Classes of this process are created directly, without a factory; the context argument is not
    // consulted.
    const ClassEntry* entry = FindClass(clsid);
    if (entry != nullptr)
        return entry->create(outer, riid, out);
    // Not a class of this process: the registry may name a module that serves it.
    CComPtr<IClassFactory> factory;
    const HRESULT hr =
        GetRegisteredClassObject(clsid, IClassFactory::iid, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(outer, riid, out);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (progId == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    const std::string name = Utf16ToUtf8(progId);
    const ClassEntry* entry = FindClassByName(name);
    if (entry == nullptr)
        return RegisteredClassOfProgId(name, clsid);
    *clsid = entry->clsid;
    return S_OK;
}

// A factory does not hold the module: a module keeps one factory per class for its whole life, and
// only LockServer and the objects a factory creates keep the module loaded.
HRESULT GetClassFactory(const ClassEntry& entry, REFIID riid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // A class disabled by UnregisterClasses has a null creator and gets no factory.
    if (entry.create == nullptr)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) CComObjectNoLock<CClassFactory>(entry.create);
    if (factory == nullptr)
        return E_OUTOFMEMORY;
    // The temporary reference keeps the factory alive through QueryInterface; Release then frees
    // it if QueryInterface failed, or leaves only the caller's reference.
    factory->AddRef();
    const HRESULT hr = factory->QueryInterface(riid, out);
    factory->Release();
    return hr;
}
