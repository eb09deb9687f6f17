// The registration commands: `beamweaver register`, `beamweaver unregister` and `beamweaver classes`,
// each optionally with `--registry FILE` in place of the registry file the environment names.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace Norvane::Lumis::Scanning::Tool {

enum class ServerAction { Register, Unregister, ListClasses };

struct ServerOptions {
    ServerAction action;
    std::optional<std::string> registryPath;
};

// register and unregister write the library's keys, naming libbeamweaver.so beside the program (in
// ../lib from its directory, where the build and the install put it) as the server, and report
// "registered N classes of MODULE in FILE". classes prints one line per class of the class table: name,
// ProgID, class identifier, threading model and whether the registry file names a server for it.
// Returns kExitSuccess, or kExitBadInput after one line on err (a library that is not there, a registry
// file that cannot be read or written).
int RunServerCommand(const ServerOptions& options, std::ostream& out, std::ostream& err);

} // namespace Norvane::Lumis::Scanning::Tool
