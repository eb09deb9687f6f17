// `beamweaver render`: applies a job, renders the pattern, reports and writes the requested files.
#pragma once

#include "tools/output_target.h"
#include "tools/rendered_scan.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace Norvane::Lumis::Scanning::Tool {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitInvalidPattern = 1;
inline constexpr int kExitBadInput = 2;

// The longer side of the preview picture, in pixels.
inline constexpr int kPreviewMaxSide = 1024;

// The most points a rendering may have unless --max-points says otherwise.
inline constexpr std::uint64_t kDefaultMaxPoints = 500'000'000;

struct RenderOptions {
    std::optional<std::string> jobPath; // the built-in example job when absent
    bool json = false;
    std::optional<std::string> pointsPath;
    std::optional<std::string> streamPath;
    std::optional<std::string> previewPath;
    std::uint64_t maxPoints = kDefaultMaxPoints; // a rendering with more points is refused
};

// Writes one output of a rendering: a CSV table, a stream file or a preview picture.
using OutputWriter = void (*)(const RenderedScan&, std::ostream&);

// The dose preview of a rendering as a PNG picture, kPreviewMaxSide pixels on its longer side.
void WritePreview(const RenderedScan& scan, std::ostream& out);

// Writes one output file as the program writes each of its outputs: a regular file appears whole, under
// its name only once it is complete; standard output ("-") is standardOutput.
void WriteOutputFile(const RenderedScan& scan, const OutputTarget& target, OutputWriter write,
                     std::ostream& standardOutput);

// Throws ToolError naming the count and the limit when the rendering has more than limit points (summed
// over its sub patterns, as the summary counts them).
void CheckPointLimit(const RenderedScan& scan, std::uint64_t limit);

// Runs the command with the library's classes registered. Returns kExitSuccess after the report;
// kExitInvalidPattern after the report of a pattern that is not valid (one line with the validation
// description on err); kExitBadInput with one line on err for a job, a value or an output the run could
// not use, or a rendering of more than maxPoints points. Output files are written only by a successful
// run.
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err);

} // namespace Norvane::Lumis::Scanning::Tool
