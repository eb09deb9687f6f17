/*
 * Runs one render. RunRender turns any ToolError or other exception into one line on err and
 * returns kExitBadInput, while Render does the work in a fixed order. The point limit is set for
 * the whole run, and every output path is resolved and checked before the job is read. The job is
 * then applied and the pattern validated and rendered. Files are written only after the pattern is
 * valid and within the point limit, and the report comes last. WriteOutputFiles writes and closes
 * every output before it commits any.
 */
#include "tools/render_command.h"

#include "tools/atomic_file.h"
#include "tools/builtin_example.h"
#include "tools/dose_preview.h"
#include "tools/job_file.h"
#include "tools/output_target.h"
#include "tools/png_encoder.h"
#include "tools/point_export.h"
#include "tools/render_report.h"
#include "tools/report_output.h"
#include "tools/tool_error.h"

#include "core/rendering_limits.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

// With no job path, the built-in example job text is parsed instead of a file.
Json LoadJob(const RenderOptions& options) {
    return options.jobPath ? ReadJobFile(*options.jobPath)
                           : ParseJob(BuiltinExampleJob(), kBuiltinExampleName);
}

// Throws, naming the class, when the job's object does not expose IPattern.
CComPtr<IPattern> PatternOf(const JobObject& object) {
    CComPtr<IPattern> pattern = QueryAs<IPattern>(object.object.Get());
    if (!pattern)
        throw ToolError("class: " + object.className + " is not a pattern");
    return pattern;
}

void WriteReport(const RenderReport& report, bool json, std::ostream& out) {
    if (json)
        out << ReportJson(report).dump(2) << '\n';
    else
        WriteSummary(report, out);
}

struct PlannedOutput {
    OutputTarget target;
    OutputWriter write;
};

// Every output the options ask for, resolved and checked against each other and the job file before
// anything is read or written.
std::vector<PlannedOutput> PlanOutputs(const RenderOptions& options) {
    struct Requested {
        const std::optional<std::string>& path;
        const char* option;
        OutputWriter write;
    };
    std::vector<PlannedOutput> planned;
    std::vector<OutputTarget> targets;
    // The fixed order --points, --stream, --preview governs which option a duplicate error names
    // and the order of writing; an absent option is skipped.
    for (const Requested& output : {Requested{options.pointsPath, "--points", WritePointsCsv},
                                    Requested{options.streamPath, "--stream", WriteStreamFile},
                                    Requested{options.previewPath, "--preview", WritePreview}}) {
        if (!output.path)
            continue;
        // ResolveOutput can throw here, before any job is loaded or any output written.
        planned.push_back({ResolveOutput(*output.path, output.option), output.write});
        targets.push_back(planned.back().target);
    }
    // Example: --points x.csv --stream x.csv fails here naming --stream, the later of the two.
    CheckDistinctOutputs(targets, options.jobPath);
    return planned;
}

// Every requested file is written in full (regular files under a temporary name); only when all of
// them are complete are they moved into place.
void WriteOutputFiles(const RenderedScan& scan, const std::vector<PlannedOutput>& outputs,
                      std::ostream& out) {
    std::vector<std::unique_ptr<PendingFile>> files;
    for (const PlannedOutput& output : outputs) {
        // Each file is held by unique_ptr so the reference taken here stays valid when later
        // emplace_back calls reallocate the vector.
        PendingFile& file = *files.emplace_back(std::make_unique<PendingFile>(output.target, out));
        output.write(scan, file.Stream());
        file.Close();
    }
    for (const auto& file : files)
        file->Commit();
}

// Holds the library's point limit at the run's limit while the run renders, so that no point list beyond it
// is ever allocated, and gives the process its earlier limit back afterwards.
class ScopedRenderingPointLimit {
  public:
    // The current limit is read before the run's own is set, so the destructor restores it even
    // when an exception unwinds the run.
    explicit ScopedRenderingPointLimit(std::uint64_t limit) : previous_(RenderingPointLimit()) {
        SetRenderingPointLimit(limit);
    }
    ~ScopedRenderingPointLimit() { SetRenderingPointLimit(previous_); }
    ScopedRenderingPointLimit(const ScopedRenderingPointLimit&) = delete;
    ScopedRenderingPointLimit& operator=(const ScopedRenderingPointLimit&) = delete;

  private:
    std::uint64_t previous_;
};

int Render(const RenderOptions& options, std::ostream& out, std::ostream& err) {
    // Set first, so everything this run renders is bounded by maxPoints.
    const ScopedRenderingPointLimit limit(options.maxPoints);
    const std::vector<PlannedOutput> outputs = PlanOutputs(options);
    const JobObject object = ApplyJob(LoadJob(options));
    const CComPtr<IPattern> pattern = PatternOf(object);
    const RenderReport report = BuildRenderReport(*pattern, object.className);
    // An invalid pattern is not rendered (report.scan stays empty), so only the report and the
    // trimmed description are written and no output file is touched.
    if (!report.valid) {
        WriteReport(report, options.json, out);
        err << "invalid pattern: " << TrimmedDescription(report.description) << '\n';
        return kExitInvalidPattern;
    }
    // This can throw after rendering; the outputs are then not written, and RunRender prints the
    // limit message.
    CheckPointLimit(*report.scan, options.maxPoints);
    WriteOutputFiles(*report.scan, outputs, out);
    WriteReport(report, options.json, out);
    return kExitSuccess;
}

} // namespace

void WritePreview(const RenderedScan& scan, std::ostream& out) {
    const std::string png = EncodePng(RenderDosePreview(scan, kPreviewMaxSide));
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
}

// The single-output form of WriteOutputFiles: write, close, then commit.
void WriteOutputFile(const RenderedScan& scan, const OutputTarget& target, OutputWriter write,
                     std::ostream& standardOutput) {
    PendingFile file(target, standardOutput);
    write(scan, file.Stream());
    file.Close();
    file.Commit();
}

void CheckPointLimit(const RenderedScan& scan, std::uint64_t limit) {
    const std::uint64_t points = PointCount(scan);
    // Example: 600000000 points against the default limit throws "the rendering has 600000000
    // points; the limit is 500000000 (--max-points)".
    if (points > limit)
        throw ToolError("the rendering has " + std::to_string(points) + " points; the limit is " +
                        std::to_string(limit) + " (--max-points)");
}

int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err) {
    // ToolError messages already carry their context; other exceptions get the program name as a
    // prefix.
    try {
        return Render(options, out, err);
    } catch (const ToolError& error) {
        err << error.what() << '\n';
    } catch (const std::exception& error) {
        err << "beamweaver: " << error.what() << '\n';
    }
    return kExitBadInput;
}

} // namespace Norvane::Lumis::Scanning::Tool
