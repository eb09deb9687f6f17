#include "tools/command_line.h"

#include <charconv>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

constexpr const char* kProgramHelp = R"help(Renders beam scan patterns described in JSON job files.

Usage: beamweaver render [JOB] [--json] [--points FILE.csv] [--stream FILE.str] [--preview FILE.png]
                         [--max-points N]
       beamweaver register [--registry FILE]
       beamweaver unregister [--registry FILE]
       beamweaver classes [--registry FILE]

Run 'beamweaver render --help' for the job file format, the outputs and the exit status, and
'beamweaver register --help' for the registry.
)help";

constexpr const char* kServerHelp = R"help(Usage: beamweaver register [--registry FILE]
       beamweaver unregister [--registry FILE]
       beamweaver classes [--registry FILE]

register    writes every class of the library into the registry, with libbeamweaver.so (in ../lib
            from the program's directory) as its server, so that programs which never linked the
            library create its classes by class identifier or ProgID
unregister  removes the library's classes again; the CLSID and AppID keys themselves stay
classes     lists every class: name, ProgID, class identifier, threading model and whether the
            registry names a server for it

Options:
  --registry FILE     the registry file to use (default: $BEAMWEAVER_REGISTRY, else
                      beamweaver/registry.json under $XDG_DATA_HOME or ~/.local/share)
  -h, --help          show this help

Exit status: 0 success; 2 the library is not beside the program, or the registry file cannot be
read or written (a file that is not a registry is refused and left as it is).
)help";

constexpr const char* kRenderUsage = R"help(Usage: beamweaver render [JOB] [options]

Renders one pattern described in a JSON job file and reports what it produced.

Arguments:
  JOB                 JSON job file (default: the built-in example job)
Options:
  --json              print the report as one JSON object instead of the summary
  --points FILE.csv   write every rendered point as CSV
  --stream FILE.str   write the rendering as a stream file
  --preview FILE.png  write a dose picture of the field of view
  --max-points N      refuse a rendering of more than N points (default 500000000)
  -h, --help          show this help
)help";

constexpr const char* kRenderHelp = R"help(
Job file: one JSON object describing one object of the library.
  "class"        a class name or its ProgID, e.g. "PatternLine" or "Beamweaver.PatternLine"
  any other key  a property or method name of that object (case does not matter), applied in file
                 order through the object's automation interface; one name twice in an object, in
                 any case, is refused
Values: numbers, booleans and strings as they are. Geometry values as arrays of their fields:
  coordinate [x, y], float rectangle [left, top, right, bottom], integer range [min, max],
  size [width, height], matrix [m0, m1, m2, m3, m4, m5].
  Object values (rendering properties, alignments, ...) as nested job objects, whose "class" may be
  left out where the property's type fixes it: the property's current value is read, the nested keys are
  set on it in file order and it is put back. null passes no object. A read-only property holding an
  object (a wobble's "X" and "Y") is set in place: its object takes the nested keys, without "class",
  and is not put back.
  A method that takes one argument takes an array and is called once per element.
Example:
  { "class": "PatternLine", "Begin": [0.1, 0.2], "End": [0.8, 0.9], "Pitch": 0.05,
    "BeginDwellTime": 1e-6, "EndDwellTime": 2e-6, "MultiPass": 1,
    "RenderingProperties": { "PreBlankingTime": 2e-6,
      "PatternAlignmentsX": { "Range": [0, 65535], "SlewRate": 1.5e11 } } }
Without JOB the built-in example (examples/line_dwell_ramp.json) is rendered.

Output: a summary on standard output: class, valid or not with the description, points (sum over
sub patterns), sub patterns, dwell time resolution, loop time, gate-pulse idle ticks, acquisition update
points, DAC bounding box, render time. With --json instead one JSON object with the keys class, valid,
description, point_count, sub_pattern_count, dwell_time_resolution, loop_time, gate_pulse_idle_ticks,
acquisition_update_points, dac_bounding_box ([left, top, right, bottom] or null), render_seconds.
  --points    CSV "sub,repeat,x,y,dwell,flags": every point, sub pattern by sub pattern, x and y
              including the sub pattern's offsets, flags as a decimal number.
  --stream    stream file: "s16,<N>ns,dac" (N = dwell time resolution in nanoseconds, which must be
              whole), repeat line 1, the point count, then "dwell x y beam_on" per point played, each
              sub pattern repeated by its repeat count; beam_on 0 for blanked points.
  --preview   PNG of the field of view (at most 1024 pixels on the longer side) showing the exposure
              dose, dwell x repeat of the unblanked points in each pixel, on the viridis colour map
              with a logarithmic scale; black where nothing is exposed.
Output files: "-" is standard output. A regular file (or a name not yet taken) is written under a
  temporary name and replaces the file only when the whole run succeeds, so a failed or interrupted run
  leaves neither a half-written file nor a temporary; a symbolic link is followed and the file it leads
  to is replaced, the link stays. A file that is not regular (a device, a fifo, /dev/stdout) is written
  directly. Two outputs on one file, or an output on the job file, exit 2 before anything is written.
Limits: a job file of at most 64 MiB, objects and arrays nested at most 64 deep, and a rendering of at
  most --max-points points (summed over sub patterns, as the summary counts them); more exits 2.

Exit status:
  0  success
  1  the pattern is not valid: the summary is printed, with the validation description
  2  bad input: an unreadable or malformed job, an unknown class or property, a value of the wrong
     type or one the library refuses, a job or a rendering beyond a limit, or an output that cannot
     be written. One line on standard error names the JSON path and the reason, with the library's
     text and HRESULT where there is one, e.g. "Pitch: value refused (0x80070057)".)help";

// "--points FILE" or "--points=FILE" for the option name; true when the argument was this option. Usage
// errors throw std::invalid_argument; what says what the option needs.
bool TakeOption(std::string_view name, int argc, const char* const* argv, int& index,
                std::optional<std::string>& value, const char* what) {
    const std::string_view argument = argv[index];
    if (argument != name && argument.rfind(std::string(name) + "=", 0) != 0)
        return false;
    if (value)
        throw std::invalid_argument(std::string(name) + " is given twice");
    if (argument.size() > name.size()) {
        value = std::string(argument.substr(name.size() + 1));
    } else if (index + 1 < argc) {
        value = argv[++index];
    }
    if (!value || value->empty())
        throw std::invalid_argument(std::string(name) + " needs " + what);
    return true;
}

bool TakeFileOption(std::string_view name, int argc, const char* const* argv, int& index,
                    std::optional<std::string>& value) {
    return TakeOption(name, argc, argv, index, value, "a file name");
}

// A whole number of decimal digits that fits 64 bits.
std::uint64_t PointLimit(const std::string& text) {
    std::uint64_t limit = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("--max-points needs a whole number of points, got \"" + text + "\"");
    return limit;
}

bool TakeMaxPoints(int argc, const char* const* argv, int& index, std::optional<std::string>& given,
                   std::uint64_t& limit) {
    if (!TakeOption("--max-points", argc, argv, index, given, "a number of points"))
        return false;
    limit = PointLimit(*given);
    return true;
}

bool IsHelp(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

// Parses the arguments after "render"; help was handled before.
RenderOptions ParseRenderArguments(int argc, const char* const* argv) {
    RenderOptions options;
    std::optional<std::string> maxPoints;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--json") {
            options.json = true;
        } else if (TakeFileOption("--points", argc, argv, i, options.pointsPath) ||
                   TakeFileOption("--stream", argc, argv, i, options.streamPath) ||
                   TakeFileOption("--preview", argc, argv, i, options.previewPath) ||
                   TakeMaxPoints(argc, argv, i, maxPoints, options.maxPoints)) {
            continue;
        } else if (argument.size() > 1 && argument.front() == '-') {
            throw std::invalid_argument("unknown option " + std::string(argument));
        } else if (options.jobPath) {
            throw std::invalid_argument("more than one job file: " + *options.jobPath + " and " +
                                        std::string(argument));
        } else {
            options.jobPath = std::string(argument);
        }
    }
    return options;
}

std::optional<ServerAction> ServerActionNamed(std::string_view command) {
    if (command == "register")
        return ServerAction::Register;
    if (command == "unregister")
        return ServerAction::Unregister;
    if (command == "classes")
        return ServerAction::ListClasses;
    return std::nullopt;
}

// Parses the arguments after a registration command; help was handled before.
ServerOptions ParseServerArguments(ServerAction action, int argc, const char* const* argv) {
    ServerOptions options{action, std::nullopt};
    for (int i = 2; i < argc; ++i) {
        if (TakeFileOption("--registry", argc, argv, i, options.registryPath))
            continue;
        const std::string_view argument = argv[i];
        if (argument.size() > 1 && argument.front() == '-')
            throw std::invalid_argument("unknown option " + std::string(argument));
        throw std::invalid_argument("unexpected argument " + std::string(argument));
    }
    return options;
}

bool AsksForHelp(int argc, const char* const* argv, int first) {
    for (int i = first; i < argc; ++i)
        if (IsHelp(argv[i]))
            return true;
    return false;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc >= 2 && IsHelp(argv[1])) {
        out << kProgramHelp;
        return {std::nullopt, std::nullopt, kExitSuccess};
    }
    const std::string_view command = argc >= 2 ? argv[1] : "";
    const std::optional<ServerAction> action = ServerActionNamed(command);
    if (command != "render" && !action) {
        err << "beamweaver: expected the command 'render', 'register', 'unregister' or 'classes' (see "
               "beamweaver "
               "--help)\n";
        return {std::nullopt, std::nullopt, kExitBadInput};
    }
    if (AsksForHelp(argc, argv, 2)) {
        if (action)
            out << kServerHelp;
        else
            out << kRenderUsage << kRenderHelp << '\n';
        return {std::nullopt, std::nullopt, kExitSuccess};
    }
    try {
        if (action)
            return {std::nullopt, ParseServerArguments(*action, argc, argv), kExitSuccess};
        return {ParseRenderArguments(argc, argv), std::nullopt, kExitSuccess};
    } catch (const std::invalid_argument& usage) {
        err << "beamweaver " << command << ": " << usage.what() << " (see beamweaver " << command
            << " --help)\n";
        return {std::nullopt, std::nullopt, kExitBadInput};
    }
}

} // namespace Norvane::Lumis::Scanning::Tool
