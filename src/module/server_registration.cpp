#include "module/server_registration.h"

#include "base/hresult_exception.h"
#include "base/method_guard.h"
#include "module/class_table.h"
#include "platform/registrar.h"
#include "platform/registry_store.h"

#include <beamweaver/identifiers.h>

#include <cstring>
#include <initializer_list>
#include <utility>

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

// The template with every "<field>" replaced by its text.
std::string Filled(std::string text, std::initializer_list<std::pair<const char*, std::string>> fields) {
    for (const auto& [field, value] : fields)
        for (std::size_t at = text.find(field); at != std::string::npos;
             at = text.find(field, at + value.size()))
            text.replace(at, std::strlen(field), value);
    return text;
}

} // namespace

std::string AppIdScript() {
    return R"(HKCR
{
    NoRemove AppID
    {
        '%APPID%' = s 'Beamweaver'
        'Beamweaver.DLL'
        {
            val AppID = s '%APPID%'
        }
    }
}
)";
}

std::string ClassScript(const ClassEntry& entry) {
    return Filled(R"(HKCR
{
    '<progid>.1' = s '<name> Class'
    {
        CLSID = s '<clsid>'
    }
    '<progid>' = s '<name> Class'
    {
        CLSID = s '<clsid>'
        CurVer = s '<progid>.1'
    }
    NoRemove CLSID
    {
        ForceRemove '<clsid>' = s '<name> Class'
        {
            ProgID = s '<progid>.1'
            VersionIndependentProgID = s '<progid>'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s '<threading>'
            }
            val AppID = s '%APPID%'
            TypeLib = s '<libid>'
        }
    }
}
)",
                  {{"<progid>", entry.progId},
                   {"<name>", entry.name},
                   {"<clsid>", GuidToString(entry.clsid)},
                   {"<threading>", ThreadingModelName(entry.threading)},
                   {"<libid>", GuidToString(LIBID_BeamweaverLib)}});
}

// The type library is part of the module: its key names the module for version 1.0, locale 0.
std::string TypeLibScript() {
    return Filled(R"(HKCR
{
    NoRemove TypeLib
    {
        ForceRemove '<libid>'
        {
            '1.0' = s 'BeamweaverLib'
            {
                '0'
                {
                    linux64 = s '%MODULE%'
                }
                FLAGS = s '0'
            }
        }
    }
}
)",
                  {{"<libid>", GuidToString(LIBID_BeamweaverLib)}});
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
