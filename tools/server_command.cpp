/*
 * Carries out the registration commands and reports each on a stream. RunServerCommand sends
 * `classes` to ListClasses, which reads the registry file and prints one row per class table
 * entry. Every other action goes to ChangeRegistration, which finds the module beside the program,
 * points the environment at any `--registry` file and registers or unregisters it. A ToolError
 * raised on either path becomes one line on err and kExitBadInput.
 */
#include "tools/server_command.h"

#include "module/class_table.h"
#include "module/server_registration.h"
#include "platform/registry_store.h"
#include "tools/library_call.h"
#include "tools/render_command.h"
#include "tools/tool_error.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

namespace fs = std::filesystem;

// libbeamweaver.so in ../lib from the program's own directory.
fs::path ModuleBesideProgram() {
    // The error_code overloads turn filesystem failures into ToolError rather than
    // std::filesystem::filesystem_error.
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        throw ToolError("cannot find the program's own file: " + error.message());
    // Two parent_path steps go from the program to its directory and then up one level, so
    // /opt/x/bin/beamweaver gives /opt/x/lib/libbeamweaver.so.
    const fs::path module = program.parent_path().parent_path() / "lib" / "libbeamweaver.so";
    // canonical fails when the file does not exist, so this checks for the module and also
    // resolves any symlinks in its path.
    const fs::path found = fs::canonical(module, error);
    if (error)
        throw ToolError("the library " + module.lexically_normal().string() + " is not there");
    return found;
}

RegistryStore StoreFor(const ServerOptions& options) {
    return options.registryPath ? RegistryStore(*options.registryPath) : RegistryStore::Default();
}

const char* ThreadingModelName(ThreadingModel model) {
    return model == ThreadingModel::Both ? "Both" : "Free";
}

void ChangeRegistration(const ServerOptions& options, std::ostream& out) {
    const std::string module = ModuleBesideProgram().string();
    // The store is used only for the file path printed in the report.
    const RegistryStore store = StoreFor(options);
    // Registration writes the file the environment names; --registry names it for this run.
    if (options.registryPath)
        ::setenv("BEAMWEAVER_REGISTRY", options.registryPath->c_str(), 1);
    const bool registering = options.action == ServerAction::Register;
    const HRESULT hr = registering ? RegisterServer(module) : UnregisterServer(module);
    CheckCall(hr, registering ? "register" : "unregister");
    // The count reported is the class table's size, not a count read back from the registry.
    out << (registering ? "registered " : "unregistered ") << BeamweaverClassTable().size() << " classes of "
        << module << (registering ? " in " : " from ") << store.Path().string() << '\n';
}

void ListClasses(const ServerOptions& options, std::ostream& out) {
    RegistryKey root;
    try {
        // A RegistryError becomes a ToolError so RunServerCommand reports it; "registry file" is
        // used when the error carries no text.
        root = StoreFor(options).Load();
    } catch (const RegistryError& error) {
        throw ToolError("classes: " + DescribeFailure(error.what(), error.Error(), "registry file"));
    }
    char line[256];
    // The header and each row share one format, so the columns line up; snprintf cuts a row longer
    // than 255 characters.
    std::snprintf(line, sizeof line, "%-30s %-42s %-38s %-9s %s\n", "class", "ProgID", "class identifier",
                  "threading", "registered");
    out << line;
    for (const ClassEntry& entry : BeamweaverClassTable()) {
        const std::string clsid = GuidToString(entry.clsid);
        const std::string* server = root.Value("CLSID\\" + clsid + "\\InprocServer32");
        std::snprintf(line, sizeof line, "%-30s %-42s %-38s %-9s %s\n", entry.name.c_str(),
                      entry.progId.c_str(), clsid.c_str(), ThreadingModelName(entry.threading),
                      server != nullptr && !server->empty() ? "yes" : "no");
        out << line;
    }
}

} // namespace

int RunServerCommand(const ServerOptions& options, std::ostream& out, std::ostream& err) {
    try {
        if (options.action == ServerAction::ListClasses)
            ListClasses(options, out);
        else
            ChangeRegistration(options, out);
        return kExitSuccess;
    } catch (const ToolError& error) {
        err << error.what() << '\n';
        return kExitBadInput;
    }
}

} // namespace Norvane::Lumis::Scanning::Tool
