// What registering the library writes into the registry file: the application key, one class script per
// class of the class table, and the type library key, all generated from the table.
#pragma once

#include "platform/class_factory.h"

#include <string>
#include <vector>

namespace Norvane::Lumis::Scanning {

// Registry scripts for the registrar (registrar.h); %MODULE% and %APPID% are left for it to replace.
std::string AppIdScript();
std::string ClassScript(const ClassEntry& entry);
std::string TypeLibScript();
// The application script, the class scripts in class-table order, then the type library script.
std::vector<std::string> ServerScripts();

// Runs every script in one change of the registry file (see registry_store.h), with %MODULE% the module's
// full path. Returns S_OK, or the first failure with error information (a corrupt registry file, a file
// that cannot be written); a failure writes nothing.
HRESULT RegisterServer(const std::string& modulePath);
HRESULT UnregisterServer(const std::string& modulePath);

} // namespace Norvane::Lumis::Scanning
