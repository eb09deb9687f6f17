// The program's command line: `beamweaver render [JOB] [options]`, with help that explains the job
// format, the outputs and the exit status, and the registration commands `beamweaver register`,
// `beamweaver unregister` and `beamweaver classes`, each with an optional `--registry FILE`.
#pragma once

#include "tools/render_command.h"
#include "tools/server_command.h"

#include <iosfwd>
#include <optional>

namespace Norvane::Lumis::Scanning::Tool {

struct CommandLine {
    std::optional<RenderOptions> render; // absent when the parser already answered (help, a usage error)
    std::optional<ServerOptions> server; // a registration command instead of render
    int exitCode;                        // what to exit with when render is absent
};

// "beamweaver --help" prints the program's help to out, a command's --help (anywhere after the command)
// that command's; usage errors print one line to err and exit with kExitBadInput.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace Norvane::Lumis::Scanning::Tool
