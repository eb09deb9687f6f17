#include "scan.h"

#include "errors.h"
#include "python_values.h"

#include "dwellmap/point_pool.h"
#include "tools/dose_preview.h"
#include "tools/library_call.h"
#include "tools/output_target.h"
#include "tools/point_export.h"
#include "tools/render_command.h"
#include "tools/report_output.h"

#include <pybind11/numpy.h>

#include <cstddef>
#include <cstring>
#include <iostream>
#include <memory>

namespace py = pybind11;

namespace Norvane::Lumis::Scanning::Python {

namespace {

using Tool::RenderedScan;
using Tool::RenderedSubPattern;
using Tool::RenderReport;

// One row of Scan.points(): a point record at its sub pattern's offsets, with the sub pattern's index and
// repeat count.
struct ScanPoint {
    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t dwell;
    std::uint8_t flags;
    std::uint32_t sub;
    std::uint32_t repeat;
};

// A point list's own records, exposed read-only through the buffer protocol; holding the list's point
// buffer keeps them valid for as long as any view of them exists.
struct PointRecords {
    RenderedSubPattern subPattern;
};

// A rendering; its sub patterns' records stay valid as long as it lives.
class Scan {
  public:
    explicit Scan(RenderReport report) : report_(std::make_shared<const RenderReport>(std::move(report))) {}

    const RenderedScan& Rendered() const { return *report_->scan; }
    const RenderReport& Report() const { return *report_; }

  private:
    std::shared_ptr<const RenderReport> report_;
};

// Writes the sub pattern's rows, each as two 8-byte stores (the record at the offsets, then the sub
// pattern's index and repeat count), so that no byte of a row is left as the memory held it before; returns
// the bits above 16 of any position, so that a position the offsets would carry beyond the DAC range is
// refused instead of wrapping.
std::uint32_t FillRows(const RenderedSubPattern& subPattern, std::uint32_t sub, ScanPoint* rows) {
    static_assert(sizeof(ScanPoint) == 16 && offsetof(ScanPoint, sub) == 8 &&
                      offsetof(ScanPoint, repeat) == 12,
                  "a row is the record followed by the sub pattern's index and repeat count");
    const std::uint32_t offsetX = subPattern.offsetX;
    const std::uint32_t offsetY = subPattern.offsetY;
    const std::uint64_t subAndRepeat = std::uint64_t{sub} | std::uint64_t{subPattern.repeatCount} << 32;
    auto* out = reinterpret_cast<std::byte*>(rows);
    std::uint32_t positionBits = 0;
    for (const PatternPoint& point : subPattern.points) {
        const std::uint32_t x = point.x + offsetX;
        const std::uint32_t y = point.y + offsetY;
        positionBits |= x | y;
        StorePoint(reinterpret_cast<PatternPoint*>(out),
                   MakePoint(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), point.dwell,
                             point.flags));
        std::memcpy(out + sizeof(PatternPoint), &subAndRepeat, sizeof subAndRepeat);
        out += sizeof(ScanPoint);
    }
    return positionBits >> 16;
}

// Row memory from the point pool: a script that reads the points of rendering after rendering gets the
// memory of its last array back instead of fresh pages. The array's base gives the block back.
struct PooledRowBlock {
    explicit PooledRowBlock(std::size_t bytes) : block(Dwellmap::AcquirePointBlock(bytes)) {}
    PooledRowBlock(const PooledRowBlock&) = delete;
    PooledRowBlock& operator=(const PooledRowBlock&) = delete;
    ~PooledRowBlock() { Dwellmap::ReleasePointBlock(block); }

    Dwellmap::PointBlock block;
};

py::array_t<ScanPoint> PooledRows(std::size_t count) {
    auto rows = std::make_unique<PooledRowBlock>(count * sizeof(ScanPoint));
    auto* data = static_cast<ScanPoint*>(rows->block.data);
    py::capsule owner(rows.get(), [](void* kept) { delete static_cast<PooledRowBlock*>(kept); });
    rows.release();
    return py::array_t<ScanPoint>({static_cast<py::ssize_t>(count)}, data, owner);
}

py::array Points(const Scan& scan) {
    const RenderedScan& rendered = scan.Rendered();
    py::array_t<ScanPoint> rows = PooledRows(Tool::PointCount(rendered));
    ScanPoint* next = rows.mutable_data();
    for (std::size_t sub = 0; sub < rendered.subPatterns.size(); ++sub) {
        const RenderedSubPattern& subPattern = rendered.subPatterns[sub];
        if (FillRows(subPattern, static_cast<std::uint32_t>(sub), next) != 0)
            ThrowError("sub pattern " + std::to_string(sub) + " places a point beyond the 16-bit DAC range",
                       std::nullopt, "points");
        next += subPattern.points.size();
    }
    return rows;
}

py::list SubPatterns(const Scan& scan) {
    py::list subPatterns;
    for (const RenderedSubPattern& subPattern : scan.Rendered().subPatterns)
        subPatterns.append(PointRecords{subPattern});
    return subPatterns;
}

py::object Summary(const Scan& scan) {
    return py::module_::import("json").attr("loads")(Tool::ReportJson(scan.Report()).dump());
}

py::array Preview(const Scan& scan) {
    auto image =
        std::make_unique<Tool::RgbImage>(Tool::RenderDosePreview(scan.Rendered(), Tool::kPreviewMaxSide));
    const py::ssize_t height = image->height;
    const py::ssize_t width = image->width;
    std::uint8_t* pixels = image->pixels.data();
    py::capsule owner(image.release(), [](void* kept) { delete static_cast<Tool::RgbImage*>(kept); });
    return py::array_t<std::uint8_t>({height, width, py::ssize_t{3}}, pixels, owner);
}

void WriteOutput(const Scan& scan, py::handle path, const char* label, Tool::OutputWriter write) {
    Tool::WriteOutputFile(scan.Rendered(), Tool::ResolveOutput(FileSystemPath(path), label), write,
                          std::cout);
}

py::buffer_info RecordBuffer(const PointRecords& records) {
    const auto& points = records.subPattern.points;
    return py::buffer_info(const_cast<PatternPoint*>(points.data()), sizeof(PatternPoint),
                           py::format_descriptor<PatternPoint>::format(), 1,
                           {static_cast<py::ssize_t>(points.size())}, {py::ssize_t{sizeof(PatternPoint)}},
                           true);
}

// The record view as a numpy array; the array's base is the view, which holds the point buffer.
py::object RecordArray(py::object records) {
    return py::module_::import("numpy").attr("asarray")(records);
}

} // namespace

py::object RenderObject(const LibraryObject& object) {
    CComPtr<IPattern> pattern = QueryAs<IPattern>(object.Unknown());
    if (!pattern)
        throw py::attribute_error(object.ClassName() + " is not a pattern and cannot be rendered");
    RenderReport report = [&] {
        const py::gil_scoped_release unlocked;
        return Tool::BuildRenderReport(*pattern, object.ClassName());
    }();
    if (!report.valid) {
        CComPtr<IScanDefinition> refused;
        Tool::CheckCall(pattern->Render(&refused), "Render");
        ThrowError(Tool::TrimmedDescription(report.description), std::nullopt, "Render");
    }
    return py::cast(Scan(std::move(report)));
}

void RegisterScanTypes(py::module_& module) {
    PYBIND11_NUMPY_DTYPE(PatternPoint, x, y, dwell, flags, reserved);
    PYBIND11_NUMPY_DTYPE(ScanPoint, x, y, dwell, flags, sub, repeat);

    py::class_<PointRecords>(
        module, "SubPattern", py::buffer_protocol(),
        "One sub pattern: its offsets and repeat count, and its point list's own records "
        "(read-only, not copied) through the buffer protocol and as points.")
        .def_buffer(&RecordBuffer)
        .def_property_readonly("offset_x", [](const PointRecords& r) { return r.subPattern.offsetX; })
        .def_property_readonly("offset_y", [](const PointRecords& r) { return r.subPattern.offsetY; })
        .def_property_readonly("repeat_count", [](const PointRecords& r) { return r.subPattern.repeatCount; })
        .def_property_readonly(
            "points", &RecordArray,
            "The records as a read-only numpy array (x, y without the offsets, dwell in ticks, "
            "flags, reserved); it keeps the point list alive.")
        .def("__len__", [](const PointRecords& r) { return r.subPattern.points.size(); });

    py::class_<Scan>(module, "Scan", "A rendering of a pattern.")
        .def("points", &Points,
             "All points as one structured array, sub pattern by sub pattern: x and y including the sub "
             "pattern's offsets, dwell in ticks, flags, the sub pattern's index and repeat count.")
        .def_property_readonly("sub_patterns", &SubPatterns, "The sub patterns in playing order.")
        .def("summary", &Summary, "The program's report as a dict (the keys of its --json output).")
        .def("preview", &Preview, "The dose picture as an (height, width, 3) uint8 array.")
        .def(
            "write_points",
            [](const Scan& s, py::handle path) {
                WriteOutput(s, path, "write_points", Tool::WritePointsCsv);
            },
            py::arg("path"), "Writes the program's --points CSV file.")
        .def(
            "write_stream",
            [](const Scan& s, py::handle path) {
                WriteOutput(s, path, "write_stream", Tool::WriteStreamFile);
            },
            py::arg("path"), "Writes the program's --stream file.")
        .def(
            "write_preview",
            [](const Scan& s, py::handle path) { WriteOutput(s, path, "write_preview", Tool::WritePreview); },
            py::arg("path"), "Writes the program's --preview PNG picture.");
}

} // namespace Norvane::Lumis::Scanning::Python
