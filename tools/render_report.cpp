/*
 * Builds a RenderReport from a pattern through direct library calls, each checked by CheckCall so
 * that a failure throws CallError naming the step. Validation, the dwell time resolution and the
 * optional DAC bounding box are read for every pattern. The loop time and the timed rendering are
 * read only for a valid pattern.
 */
#include "tools/render_report.h"

#include "tools/library_call.h"
#include "tools/scan_readout.h"

#include <chrono>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

void ReadValidation(IPattern& pattern, RenderReport& report) {
    CComPtr<IPatternValidationResult> result;
    CheckCall(pattern.Validate(&result), "Validate");
    VARIANT_BOOL valid = VARIANT_FALSE;
    CheckCall(result->get_Valid(&valid), "Validate.Valid");
    CComBSTR description;
    CheckCall(result->get_Description(&description), "Validate.Description");
    // Assigned only after all three calls have succeeded, so a throw leaves the report's validity
    // unset.
    report.valid = valid != VARIANT_FALSE;
    report.description = description.Utf8();
}

std::optional<DacRectangle> ReadDacBoundingBox(IPattern& pattern) {
    CComPtr<IRectangleInt> box;
    const HRESULT hr = pattern.GetDacBoundingBox(&box);
    // E_NOTIMPL means the pattern has no bounding box to report; it is recorded as absent, not as
    // an error.
    if (hr == E_NOTIMPL)
        return std::nullopt;
    CheckCall(hr, "GetDacBoundingBox");
    return ReadRectangle(*box, "GetDacBoundingBox");
}

void Render(IPattern& pattern, RenderReport& report) {
    CComPtr<IScanDefinition> scanDefinition;
    // Only the Render call itself is timed; reading the scan definition afterwards is not
    // included.
    const auto start = std::chrono::steady_clock::now();
    CheckCall(pattern.Render(&scanDefinition), "Render");
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    report.renderSeconds = elapsed.count();
    report.scan = ReadScanDefinition(*scanDefinition);
    // The resolution the points were rendered in is the collection's; a raster that plays one tick per
    // point reports its dwell there, not the device tick its interface reports.
    report.dwellTimeResolution = report.scan->dwellTimeResolution;
}

} // namespace

RenderReport BuildRenderReport(IPattern& pattern, const std::string& className) {
    RenderReport report{};
    report.className = className;
    ReadValidation(pattern, report);
    CheckCall(pattern.GetDwellTimeResolution(&report.dwellTimeResolution), "GetDwellTimeResolution");
    report.dacBoundingBox = ReadDacBoundingBox(pattern);
    if (!report.valid)
        return report;
    double loopTime = 0.0;
    CheckCall(pattern.GetLoopTime(&loopTime), "GetLoopTime");
    report.loopTime = loopTime;
    Render(pattern, report);
    return report;
}

} // namespace Norvane::Lumis::Scanning::Tool
