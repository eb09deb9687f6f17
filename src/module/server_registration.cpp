#include "module/server_registration.h"

#include "module/class_table.h"
#include "module/hresult_exception.h"
#include "module/method_guard.h"
#include "platform/registrar.h"
#include "platform/registry_store.h"

#include <beamweaver/identifiers.h>

namespace Norvane::Lumis::Scanning {

namespace {

const char* ThreadingModelName(ThreadingModel model) {
    return model == ThreadingModel::Both ? "Both" : "Free";
}

// Every script runs under the registry's one file lock, so the whole registration lands at once or not
// at all. The server's thread locale has no counterpart on this platform: registration reads and writes
// text without any locale, so there is nothing to set aside and restore around it.
HRESULT RunServerScripts(const std::string& modulePath, bool registering) {
    return Guarded(GUID_NULL, [&] {
        CRegistrar registrar;
        registrar.AddReplacement("MODULE", modulePath);
        registrar.AddReplacement("APPID", GuidToString(APPID_Beamweaver));
        const std::vector<std::string> scripts = ServerScripts();
        try {
            RegistryStore::Default().Update([&](RegistryKey& root) {
                if (registering)
                    registrar.Register(root, scripts);
                else
                    registrar.Unregister(root, scripts);
            });
        } catch (const RegistryError& error) {
            throw HResultException(error.Error(), error.what());
        }
    });
}

} // namespace

std::string AppIdScript() {
    return "HKCR\n"
           "{\n"
           "    NoRemove AppID\n"
           "    {\n"
           "        '%APPID%' = s 'Beamweaver'\n"
           "        'Beamweaver.DLL'\n"
           "        {\n"
           "            val AppID = s '%APPID%'\n"
           "        }\n"
           "    }\n"
           "}\n";
}

std::string ClassScript(const ClassEntry& entry) {
    const std::string description = "'" + entry.name + " Class'";
    const std::string clsid = GuidToString(entry.clsid);
    const std::string versioned = entry.progId + ".1";
    return "HKCR\n"
           "{\n"
           "    '" +
           versioned + "' = s " + description +
           "\n"
           "    {\n"
           "        CLSID = s '" +
           clsid +
           "'\n"
           "    }\n"
           "    '" +
           entry.progId + "' = s " + description +
           "\n"
           "    {\n"
           "        CLSID = s '" +
           clsid +
           "'\n"
           "        CurVer = s '" +
           versioned +
           "'\n"
           "    }\n"
           "    NoRemove CLSID\n"
           "    {\n"
           "        ForceRemove '" +
           clsid + "' = s " + description +
           "\n"
           "        {\n"
           "            ProgID = s '" +
           versioned +
           "'\n"
           "            VersionIndependentProgID = s '" +
           entry.progId +
           "'\n"
           "            InprocServer32 = s '%MODULE%'\n"
           "            {\n"
           "                val ThreadingModel = s '" +
           ThreadingModelName(entry.threading) +
           "'\n"
           "            }\n"
           "            val AppID = s '%APPID%'\n"
           "            TypeLib = s '" +
           GuidToString(LIBID_BeamweaverLib) +
           "'\n"
           "        }\n"
           "    }\n"
           "}\n";
}

// The type library is part of the module: its key names the module for version 1.0, locale 0.
std::string TypeLibScript() {
    return "HKCR\n"
           "{\n"
           "    NoRemove TypeLib\n"
           "    {\n"
           "        ForceRemove '" +
           GuidToString(LIBID_BeamweaverLib) +
           "'\n"
           "        {\n"
           "            '1.0' = s 'BeamweaverLib'\n"
           "            {\n"
           "                '0'\n"
           "                {\n"
           "                    linux64 = s '%MODULE%'\n"
           "                }\n"
           "                FLAGS = s '0'\n"
           "            }\n"
           "        }\n"
           "    }\n"
           "}\n";
}

std::vector<std::string> ServerScripts() {
    std::vector<std::string> scripts{AppIdScript()};
    for (const ClassEntry& entry : BeamweaverClassTable())
        scripts.push_back(ClassScript(entry));
    scripts.push_back(TypeLibScript());
    return scripts;
}

HRESULT RegisterServer(const std::string& modulePath) {
    return RunServerScripts(modulePath, true);
}

HRESULT UnregisterServer(const std::string& modulePath) {
    return RunServerScripts(modulePath, false);
}

} // namespace Norvane::Lumis::Scanning
