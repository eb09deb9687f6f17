/*
 * Formats a RenderReport in two ways: WriteSummary as aligned "name value" lines, and ReportJson
 * as an object with snake_case keys. Values that exist only once a scan was rendered, or that the
 * pattern may not report, print as "n/a" in the summary and as null in the JSON, through
 * OrNotAvailable and OrNull. The two switches are absent both when there is no scan and when a
 * raster's scan definition lacks them. TrimmedDescription is also used by the render command for
 * its error line.
 */
#include "tools/report_output.h"

#include <charconv>
#include <cstdio>
#include <ostream>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

constexpr const char* kNotAvailable = "n/a";

// %-27s left-aligns the name in 27 columns so every value starts in the same column; the 32-byte
// buffer holds that plus the null.
void Line(std::ostream& out, const char* name, const std::string& value) {
    char label[32];
    std::snprintf(label, sizeof label, "%-27s", name);
    out << label << value << '\n';
}

std::string Seconds(double value) {
    return FormatNumber(value) + " s";
}

// Example: 0.0123456 s prints as "12.346 ms".
std::string Milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    return text;
}

std::string Rectangle(const DacRectangle& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + "]";
}

std::string Validity(const RenderReport& report) {
    const std::string description = TrimmedDescription(report.description);
    // Example: an invalid pattern with the description "Too many points.\n" shows "no: Too many
    // points."; an empty or all-whitespace description shows just "no".
    if (report.valid)
        return description.empty() ? "yes" : "yes (" + description + ")";
    return description.empty() ? "no" : "no: " + description;
}

// The ternary's result is std::string, so the const char* kNotAvailable converts to a string.
template <class T, class F> std::string OrNotAvailable(const std::optional<T>& value, F format) {
    return value ? format(*value) : kNotAvailable;
}

std::string YesNo(const std::optional<bool>& value) {
    return value ? (*value ? "yes" : "no") : kNotAvailable;
}

// Json(nullptr) is JSON null, so a missing value keeps its key with a null value instead of
// dropping the key.
template <class T, class F> Json OrNull(const std::optional<T>& value, F convert) {
    return value ? Json(convert(*value)) : Json(nullptr);
}

} // namespace

std::string FormatNumber(double value) {
    char text[64];
    // to_chars with no format argument gives the shortest text that reads back as the same double,
    // for example 1e-07 or 0.5.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string TrimmedDescription(const std::string& description) {
    // Only trailing spaces, tabs, CRs and LFs are removed; an empty or all-whitespace description
    // becomes empty.
    const auto end = description.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : description.substr(0, end + 1);
}

void WriteSummary(const RenderReport& report, std::ostream& out) {
    const std::optional<RenderedScan>& scan = report.scan;
    Line(out, "class", report.className);
    Line(out, "valid", Validity(report));
    Line(out, "points",
         OrNotAvailable(scan, [](const RenderedScan& s) { return std::to_string(PointCount(s)); }));
    Line(out, "sub patterns",
         OrNotAvailable(scan, [](const RenderedScan& s) { return std::to_string(s.subPatterns.size()); }));
    Line(out, "dwell time resolution", Seconds(report.dwellTimeResolution));
    Line(out, "loop time", OrNotAvailable(report.loopTime, Seconds));
    Line(out, "gate-pulse idle ticks",
         OrNotAvailable(scan, [](const RenderedScan& s) { return std::to_string(s.gatePulseIdleTicks); }));
    Line(out, "acquisition update points", OrNotAvailable(scan, [](const RenderedScan& s) {
             return std::to_string(s.acquisitionUpdatePoints);
         }));
    Line(out, "scan sync source", OrNotAvailable(scan, [](const RenderedScan& s) {
             return std::to_string(s.scanSynchronizationSource);
         }));
    // Even with a scan, YesNo prints n/a for a raster's absent switches.
    Line(out, "sub-pattern navigation",
         scan ? YesNo(scan->allowSubPatternNavigation) : std::string(kNotAvailable));
    Line(out, "blank between sub patterns",
         scan ? YesNo(scan->blankBeamBetweenSubPatterns) : std::string(kNotAvailable));
    // Absent when the pattern returned E_NOTIMPL for its bounding box.
    Line(out, "DAC bounding box",
         report.dacBoundingBox ? Rectangle(*report.dacBoundingBox) : "not reported by this pattern");
    Line(out, "render time", OrNotAvailable(report.renderSeconds, Milliseconds));
}

Json ReportJson(const RenderReport& report) {
    const std::optional<RenderedScan>& scan = report.scan;
    Json json = Json::object();
    json["class"] = report.className;
    json["valid"] = report.valid;
    json["description"] = report.description;
    // The same optional fields as the summary, as numbers; point_count counts each sub pattern's
    // list once, without its repeats.
    json["point_count"] = OrNull(scan, [](const RenderedScan& s) { return PointCount(s); });
    json["sub_pattern_count"] = OrNull(scan, [](const RenderedScan& s) { return s.subPatterns.size(); });
    json["dwell_time_resolution"] = report.dwellTimeResolution;
    json["loop_time"] = OrNull(report.loopTime, [](double t) { return t; });
    json["gate_pulse_idle_ticks"] = OrNull(scan, [](const RenderedScan& s) { return s.gatePulseIdleTicks; });
    json["acquisition_update_points"] =
        OrNull(scan, [](const RenderedScan& s) { return s.acquisitionUpdatePoints; });
    json["scan_synchronization_source"] =
        OrNull(scan, [](const RenderedScan& s) { return s.scanSynchronizationSource; });
    json["allow_sub_pattern_navigation"] =
        scan ? OrNull(scan->allowSubPatternNavigation, [](bool b) { return b; }) : Json(nullptr);
    json["blank_beam_between_sub_patterns"] =
        scan ? OrNull(scan->blankBeamBetweenSubPatterns, [](bool b) { return b; }) : Json(nullptr);
    json["dac_bounding_box"] = OrNull(report.dacBoundingBox, [](const DacRectangle& r) {
        return std::vector<std::int32_t>{r.left, r.top, r.right, r.bottom};
    });
    json["render_seconds"] = OrNull(report.renderSeconds, [](double t) { return t; });
    return json;
}

} // namespace Norvane::Lumis::Scanning::Tool
