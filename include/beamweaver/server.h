// The entry points of libbeamweaver.so, for a host that links the library or loads it by path. A host
// that creates classes through the registry (CoCreateInstance) needs none of them.
#pragma once

#include "platform/com_types.h"
#include "platform/guid.h"

extern "C" {

// The class factory of a class of the library, queried for riid; CLASS_E_CLASSNOTAVAILABLE for a class
// it does not have. One factory per class, kept for the life of the module.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** out);
// S_OK when no object of the library is alive and no server lock is held, else S_FALSE.
HRESULT DllCanUnloadNow();
// Writes (or removes) the library's keys in the registry file, naming this module as their server.
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}
