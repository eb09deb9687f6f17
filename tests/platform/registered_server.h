// The library as an in-process server for a test: each test gets a registry file of its own, into which
// the built module registers itself through its entry point, so that CoCreateInstance loads the module
// from there. Where a test ends, every module whose objects are gone is unloaded.
#pragma once

#include "common/temporary_directory.h"
#include "platform/bstr.h"
#include "platform/class_factory.h"
#include "platform/error_info.h"
#include "platform/registry_store.h"
#include "platform/server_loader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Norvane::testing {

using EntryPoint = HRESULT (*)();

// Calls one entry point of the library, loaded by path as a registration tool loads it.
inline HRESULT CallEntryPoint(const char* name) {
    void* module = ::dlopen(BW_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return E_FAIL;
    const auto entry = reinterpret_cast<EntryPoint>(::dlsym(module, name));
    const HRESULT hr = entry ? entry() : E_FAIL;
    ::dlclose(module);
    return hr;
}

// A new object of a registered class, asked for I; null when creation fails.
template <class I> CComPtr<I> CreateRegistered(REFCLSID clsid) {
    CComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::iid, reinterpret_cast<void**>(&object)), S_OK);
    return object;
}

// What the thread's error information held, taken out of it.
struct ThreadError {
    HRESULT taken = E_FAIL; // what GetErrorInfo answered: S_FALSE when the slot was empty
    GUID guid{};
    std::u16string source;
    std::u16string description;
};

inline ThreadError TakeThreadError() {
    ThreadError error;
    CComPtr<IErrorInfo> info;
    error.taken = GetErrorInfo(0, &info);
    if (error.taken != S_OK)
        return error;
    CComBSTR source;
    CComBSTR description;
    EXPECT_EQ(info->GetGUID(&error.guid), S_OK);
    EXPECT_EQ(info->GetSource(&source), S_OK);
    EXPECT_EQ(info->GetDescription(&description), S_OK);
    error.source = source.View();
    error.description = description.View();
    return error;
}

class RegisteredServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registry = std::filesystem::path(directory.path) / "registry.json";
        ::setenv("BEAMWEAVER_REGISTRY", registry.c_str(), 1);
    }
    void TearDown() override { CoFreeUnusedLibraries(); }
    void Register() { ASSERT_EQ(CallEntryPoint("DllRegisterServer"), S_OK); }
    RegistryKey Root() const { return RegistryStore(registry).Load(); }

    TemporaryDirectory directory;
    std::filesystem::path registry;
};

} // namespace Norvane::testing
