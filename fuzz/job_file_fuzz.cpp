// Feeds arbitrary bytes through what the program does with a job file: the reader, the job applied to a
// new object of its class, and for a pattern the validation, the rendering and every output written
// from it. A job that names no class gets the class-table class its first byte selects, so every class is
// built even from inputs that never spell a class name. Renderings of more than kMaxPoints points are
// refused as the program's point limit refuses them (a list beyond it is never allocated), which keeps
// each input fast; the picture is drawn
// small for the same reason. Malformed text and refused values must end in the program's one error type;
// anything else escaping, or a sanitizer report, is a fault. Inputs are job files of up to 64 KiB (the
// fuzzer runs with -max_len=65536); longer ones are skipped.

#include "core/rendering_limits.h"
#include "module/class_table.h"
#include "tools/dose_preview.h"
#include "tools/job_file.h"
#include "tools/job_json.h"
#include "tools/png_encoder.h"
#include "tools/point_export.h"
#include "tools/render_command.h"
#include "tools/render_report.h"
#include "tools/report_output.h"
#include "tools/tool_error.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string_view>

namespace {

using namespace Norvane::Lumis::Scanning;

constexpr std::size_t kMaxInputBytes = 64 * 1024;
constexpr std::uint64_t kMaxPoints = 100'000;
constexpr int kPreviewSide = 64;

// Takes whatever is written and keeps none of it, so the output code runs in full without a file.
class DiscardBuffer : public std::streambuf {
  public:
    DiscardBuffer() { Reset(); }

  protected:
    int_type overflow(int_type c) override {
        Reset();
        return traits_type::not_eof(c);
    }

  private:
    void Reset() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

    std::array<char, 4096> buffer_{};
};

Tool::Json WithClass(Tool::Json job, std::uint8_t selector) {
    if (!job.contains("class")) {
        const auto& table = BeamweaverClassTable();
        job["class"] = table[selector % table.size()].name;
    }
    return job;
}

// Each output is tried on its own, so one the rendering cannot be written as leaves the others fuzzed.
template <class Write> void TryOutput(Write write) {
    try {
        write();
    } catch (const Tool::ToolError&) {
    }
}

// The stream file plays every repeat of every sub pattern, so a few stored points can stand for hundreds of
// millions of lines (a raster integrating each line thousands of times); it is written only for renderings
// that play at most kMaxPlayedPoints, which keeps each input fast as the point limit does for the others.
constexpr std::uint64_t kMaxPlayedPoints = 10 * kMaxPoints;

bool PlaysFewPoints(const Tool::RenderedScan& scan) {
    std::uint64_t played = 0;
    for (const Tool::RenderedSubPattern& sub : scan.subPatterns) {
        played += std::uint64_t{sub.repeatCount} * sub.points.size();
        if (played > kMaxPlayedPoints)
            return false;
    }
    return true;
}

void WriteOutputs(const Tool::RenderReport& report, std::ostream& out) {
    Tool::WriteSummary(report, out);
    out << Tool::ReportJson(report).dump();
    if (!report.scan)
        return;
    const Tool::RenderedScan& scan = *report.scan;
    Tool::CheckPointLimit(scan, kMaxPoints);
    TryOutput([&] { Tool::WritePointsCsv(scan, out); });
    if (PlaysFewPoints(scan))
        TryOutput([&] { Tool::WriteStreamFile(scan, out); });
    TryOutput([&] { out << Tool::EncodePng(Tool::RenderDosePreview(scan, kPreviewSide)); });
}

void RenderIfPattern(const Tool::JobObject& object) {
    const CComPtr<IPattern> pattern = QueryAs<IPattern>(object.object.Get());
    if (!pattern)
        return;
    DiscardBuffer discard;
    std::ostream out(&discard);
    WriteOutputs(Tool::BuildRenderReport(*pattern, object.className), out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterComponents(), SetRenderingPointLimit(kMaxPoints), true);
    (void)registered;
    if (size > kMaxInputBytes)
        return 0;
    try {
        const Tool::Json job =
            Tool::ParseJob(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
        RenderIfPattern(Tool::ApplyJob(WithClass(job, size > 0 ? data[0] : 0)));
    } catch (const Tool::ToolError&) {
    }
    return 0;
}
