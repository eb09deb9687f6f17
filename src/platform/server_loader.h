// In-process servers loaded from the registry: a class that no component of this process registered is
// looked up under CLSID\{…}\InprocServer32 of the registry file (see registry_store.h), its module is
// loaded once and asked for the class factory through its DllGetClassObject export.
#pragma once

#include "platform/com_types.h"
#include "platform/guid.h"

#include <string>

// The class factory (queried for riid) of a class registered in the registry file. REGDB_E_CLASSNOTREG
// when the class is not there; CO_E_DLLNOTFOUND when its module cannot be loaded; CO_E_ERRORINDLL when
// the module has no DllGetClassObject; otherwise what the export returns. A registry file that cannot be
// read gives its RegistryError code.
HRESULT GetRegisteredClassObject(REFCLSID clsid, REFIID riid, void** out);

// The class identifier registered under the ProgID (its CLSID subkey), or CO_E_CLASSSTRING.
HRESULT RegisteredClassOfProgId(const std::string& progId, CLSID* clsid);

// Asks every loaded module's DllCanUnloadNow and unloads those that answer S_OK.
void CoFreeUnusedLibraries();

// How many modules are loaded now.
std::size_t LoadedServerCount();

inline constexpr HRESULT CO_E_DLLNOTFOUND = MakeHResult(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = MakeHResult(0x800401F9u);
