/*
 * Turns the program's arguments, parsed with CLI11, into render options or registry-server options
 * plus an exit status. ParseCommandLine declares four subcommands, requires exactly one and lets
 * each collect extra words, so RefuseExtras can word those refusals itself. Every failure becomes
 * one line on err with the bad-input status, and --help prints to out and ends the run
 * successfully. The validators and ValueError turn CLI11's messages into the program's own
 * wording, and the footers carry the help text for the job format, outputs, exit codes and
 * registry.
 */
#include "tools/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

constexpr const char* kProgramFooter =
    R"help(Run 'beamweaver render --help' for the job file format, the outputs and the exit status, and
'beamweaver register --help' for the registry.)help";

constexpr const char* kServerFooter =
    R"help(register    writes every class of the library into the registry, with libbeamweaver.so (in ../lib
            from the program's directory) as its server, so that programs which never linked the
            library create its classes by class identifier or ProgID
unregister  removes the library's classes again; the CLSID and AppID keys themselves stay
classes     lists every class: name, ProgID, class identifier, threading model and whether the
            registry names a server for it

The default registry file is $BEAMWEAVER_REGISTRY, else beamweaver/registry.json under
$XDG_DATA_HOME or ~/.local/share.

Exit status: 0 success; 2 the library is not beside the program, or the registry file cannot be
read or written (a file that is not a registry is refused and left as it is).)help";

constexpr const char* kRenderFooter = R"help(Job file: one JSON object describing one object of the library.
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

// Also printed for anything given before the command, since the top-level program accepts no
// arguments of its own.
constexpr const char* kNoCommand = "beamweaver: expected the command 'render', 'register', 'unregister' or "
                                   "'classes' (see beamweaver --help)\n";

// Validators answer the reason after the option's name, or nothing for a good value.
std::string NonEmptyFileName(const std::string& value) {
    // An empty answer tells CLI11 the value passed, so only an empty name gets a reason, which
    // follows the option's name.
    return value.empty() ? "needs a file name" : "";
}

// A whole number of decimal digits that fits 64 bits.
std::string WholePointCount(const std::string& value) {
    std::uint64_t limit = 0;
    // from_chars for an unsigned type accepts neither "-" nor "+", so "-1" is refused, and
    // "18446744073709551616" fails as out of range. The end check refuses trailing text such as
    // "10k" or "1.5", and the empty check refuses "".
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), limit);
    if (value.empty() || error != std::errc() || end != value.data() + value.size())
        return "needs a whole number of points, got \"" + value + "\"";
    return "";
}

void AddFileOption(CLI::App& command, const std::string& name, std::optional<std::string>& path,
                   const std::string& typeName, const std::string& description) {
    command.add_option(name, path, description)
        ->type_name(typeName)
        ->check(CLI::Validator(NonEmptyFileName, ""));
}

CLI::App* AddRenderCommand(CLI::App& program, RenderOptions& options) {
    CLI::App* render = program.add_subcommand(
        "render", "Renders one pattern described in a JSON job file and reports what it produced.");
    // The job path gets the same non-empty check as the output files; leaving it out selects the
    // built-in example instead.
    render->add_option("JOB", options.jobPath, "JSON job file (default: the built-in example job)")
        ->type_name("")
        ->check(CLI::Validator(NonEmptyFileName, ""));
    render->add_flag("--json", options.json, "print the report as one JSON object instead of the summary");
    AddFileOption(*render, "--points", options.pointsPath, "FILE.csv", "write every rendered point as CSV");
    AddFileOption(*render, "--stream", options.streamPath, "FILE.str",
                  "write the rendering as a stream file");
    AddFileOption(*render, "--preview", options.previewPath, "FILE.png",
                  "write a dose picture of the field of view");
    render
        ->add_option("--max-points", options.maxPoints,
                     "refuse a rendering of more than N points (default 500000000)")
        ->type_name("N")
        ->check(CLI::Validator(WholePointCount, ""));
    render->footer(kRenderFooter);
    return render;
}

void AddServerCommand(CLI::App& program, const std::string& name, const std::string& description,
                      std::optional<std::string>& registryPath) {
    CLI::App* command = program.add_subcommand(name, description);
    // All three server commands write into the one registryPath, which holds whichever command was
    // parsed.
    AddFileOption(*command, "--registry", registryPath, "FILE",
                  "the registry file to use instead of the default");
    command->footer(kServerFooter);
}

// The parser's complaint about one of the command's options ("--points: ..."), in the program's words;
// any other complaint as the parser words it.
std::string ValueError(const CLI::App& command, const CLI::ParseError& error) {
    const std::string message = error.what();
    // The option name is taken as the text before the first colon. A message without a colon
    // becomes its own "name", matches no option and is returned unchanged.
    const std::string name = message.substr(0, message.find(':'));
    const CLI::Option* option = command.get_option_no_throw(name);
    if (option == nullptr)
        return message;
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr)
        return name + " " + message.substr(std::min(message.size(), name.size() + 2));
    // An option seen more than once is reported as repeated; otherwise the parser's complaint is
    // taken to be a missing value.
    if (option->count() > 1)
        return name + " is given twice";
    return name + " needs " + (name == "--max-points" ? "a number of points" : "a file name");
}

// Arguments the command did not take: an unknown option, or a word beyond its one job file or none.
void RefuseExtras(const CLI::App& command, const std::optional<std::string>& jobPath) {
    const std::vector<std::string> extras = command.remaining();
    if (extras.empty())
        return;
    const std::string& extra = extras.front();
    // A lone "-" is treated as a word, not an option, since "-" names standard output. Only the
    // first extra word is reported.
    if (extra.size() > 1 && extra.front() == '-')
        throw std::invalid_argument("unknown option " + extra);
    // For render, a second word after its job file gives, e.g., "more than one job file: a.json
    // and b.json".
    if (jobPath)
        throw std::invalid_argument("more than one job file: " + *jobPath + " and " + extra);
    throw std::invalid_argument("unexpected argument " + extra);
}

ServerAction ServerActionOf(const CLI::App& command) {
    if (command.get_name() == "register")
        return ServerAction::Register;
    // Only the three server commands reach here, so any name other than register or unregister is
    // classes.
    return command.get_name() == "unregister" ? ServerAction::Unregister : ServerAction::ListClasses;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App program("Renders beam scan patterns described in JSON job files.", "beamweaver");
    // Exactly one command is required, so a successful parse always leaves one parsed subcommand
    // for front().
    program.require_subcommand(1);
    program.footer(kProgramFooter);
    RenderOptions renderOptions;
    std::optional<std::string> registryPath;
    CLI::App* render = AddRenderCommand(program, renderOptions);
    AddServerCommand(program, "register", "Writes every class of the library into the registry.",
                     registryPath);
    AddServerCommand(program, "unregister", "Removes the library's classes from the registry.", registryPath);
    AddServerCommand(program, "classes", "Lists every class and whether the registry names its server.",
                     registryPath);
    // An empty filter selects every subcommand. Allowing extras lets unknown options and stray
    // words reach RefuseExtras instead of CLI11's own error.
    for (CLI::App* command : program.get_subcommands({}))
        command->allow_extras();
    const CLI::App* command = nullptr;
    try {
        program.parse(argc, argv);
        command = program.get_subcommands().front();
        // Only render takes a job file, so other commands pass no job path and any extra word is
        // unexpected.
        RefuseExtras(*command, command == render ? renderOptions.jobPath : std::nullopt);
    } catch (const CLI::CallForHelp&) {
        out << program.help();
        // Help ends the run with success and no options to act on.
        return {std::nullopt, std::nullopt, kExitSuccess};
    } catch (const std::exception& error) {
        // Arguments the program takes before its command are none: everything goes after it.
        if (program.get_subcommands().empty() || dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
            err << kNoCommand;
            return {std::nullopt, std::nullopt, kExitBadInput};
        }
        command = program.get_subcommands().front();
        // Errors that are not CLI11's, such as the invalid_argument from RefuseExtras, are shown
        // with their own text.
        const auto* parseError = dynamic_cast<const CLI::ParseError*>(&error);
        err << "beamweaver " << command->get_name() << ": "
            << (parseError != nullptr ? ValueError(*command, *parseError) : error.what())
            << " (see beamweaver " << command->get_name() << " --help)\n";
        return {std::nullopt, std::nullopt, kExitBadInput};
    }
    if (command == render)
        return {renderOptions, std::nullopt, kExitSuccess};
    // Every parsed command that is not render is a server command, sharing registryPath.
    return {std::nullopt, ServerOptions{ServerActionOf(*command), registryPath}, kExitSuccess};
}

} // namespace Norvane::Lumis::Scanning::Tool
