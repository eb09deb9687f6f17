/*
 * Copies a rendered scan definition into a RenderedScan of plain values, one checked library call
 * per field, so any failing getter throws CallError naming the interface and property. The scalars
 * and the two optional switches are read first. Then come the sub-pattern collection's dwell
 * resolution and field of view, and each sub pattern in index order. Points are not copied: each
 * sub pattern keeps its point buffer and a span over the records that buffer returns.
 */
#include "tools/scan_readout.h"

#include "tools/library_call.h"

namespace Norvane::Lumis::Scanning::Tool {

namespace {

void ViewPoints(IPatternPointList& list, RenderedSubPattern& subPattern) {
    std::int32_t count = 0;
    // The count is read first so the range requested is exactly the list's points, from 0 up to
    // count.
    CheckCall(list.GetCount(&count), "PointList.GetCount");
    // The buffer is stored in the result before its range is taken, so the span stays backed by it
    // after this function returns.
    CheckCall(list.GetPointBuffer(&subPattern.storage), "PointList.GetPointBuffer");
    PatternPoint* begin = nullptr;
    PatternPoint* end = nullptr;
    CheckCall(subPattern.storage->GetRange(0, static_cast<std::uint32_t>(count), &begin, &end),
              "PointBuffer.GetRange");
    subPattern.points = {begin, end};
}

RenderedSubPattern ReadSubPattern(ISubPattern& subPattern) {
    RenderedSubPattern result{};
    CheckCall(subPattern.get_OffsetX(&result.offsetX), "SubPattern.OffsetX");
    CheckCall(subPattern.get_OffsetY(&result.offsetY), "SubPattern.OffsetY");
    CheckCall(subPattern.get_RepeatCount(&result.repeatCount), "SubPattern.RepeatCount");
    CComPtr<IPatternPointList> list;
    CheckCall(subPattern.get_PointList(&list), "SubPattern.PointList");
    ViewPoints(*list, result);
    return result;
}

std::vector<RenderedSubPattern> ReadSubPatterns(ISubPatternCollection& collection) {
    std::int32_t count = 0;
    CheckCall(collection.get_Count(&count), "SubPatternCollection.Count");
    std::vector<RenderedSubPattern> subPatterns;
    // Item is called with indices 0 to count-1 in turn, so the vector keeps the collection's
    // order.
    for (std::int32_t i = 0; i < count; ++i) {
        CComPtr<ISubPattern> subPattern;
        CheckCall(collection.Item(i, &subPattern), "SubPatternCollection.Item");
        subPatterns.push_back(ReadSubPattern(*subPattern));
    }
    return subPatterns;
}

// The two switches of a pattern's scan definition; a raster's has none.
void ReadSwitches(IScanDefinition& scanDefinition, RenderedScan& scan) {
    // Only a pattern scan definition answers this query; for any other, the switches stay nullopt
    // and the report shows n/a or null.
    CComPtr<IPatternScanDefinition> pattern = QueryAs<IPatternScanDefinition>(&scanDefinition);
    if (!pattern)
        return;
    VARIANT_BOOL navigation = VARIANT_FALSE;
    VARIANT_BOOL blank = VARIANT_FALSE;
    CheckCall(pattern->get_AllowSubPatternNavigation(&navigation),
              "ScanDefinition.AllowSubPatternNavigation");
    CheckCall(pattern->get_BlankBeamBetweenSubPatterns(&blank), "ScanDefinition.BlankBeamBetweenSubPatterns");
    // Any nonzero VARIANT_BOOL counts as true, because the test is against VARIANT_FALSE and not
    // against VARIANT_TRUE.
    scan.allowSubPatternNavigation = navigation != VARIANT_FALSE;
    scan.blankBeamBetweenSubPatterns = blank != VARIANT_FALSE;
}

} // namespace

DacRectangle ReadRectangle(IRectangleInt& rectangle, const char* step) {
    DacRectangle result{};
    // All four sides share one step name, so a failure names the rectangle, not the side.
    CheckCall(rectangle.get_Left(&result.left), step);
    CheckCall(rectangle.get_Top(&result.top), step);
    CheckCall(rectangle.get_Right(&result.right), step);
    CheckCall(rectangle.get_Bottom(&result.bottom), step);
    return result;
}

RenderedScan ReadScanDefinition(IScanDefinition& scanDefinition) {
    RenderedScan scan{};
    CheckCall(scanDefinition.get_GatePulseIdleTicks(&scan.gatePulseIdleTicks),
              "ScanDefinition.GatePulseIdleTicks");
    CheckCall(scanDefinition.get_AcquisitionUpdatePoints(&scan.acquisitionUpdatePoints),
              "ScanDefinition.AcquisitionUpdatePoints");
    ScanSynchronizationSource source{};
    CheckCall(scanDefinition.get_ScanSynchronizationSource(&source),
              "ScanDefinition.ScanSynchronizationSource");
    scan.scanSynchronizationSource = source;
    ReadSwitches(scanDefinition, scan);
    CComPtr<ISubPatternCollection> collection;
    CheckCall(scanDefinition.get_SubPatternCollection(&collection), "ScanDefinition.SubPatternCollection");
    // This resolution is the collection's; render_report copies it over the one the pattern
    // reported.
    CheckCall(collection->get_DwellTimeResolution(&scan.dwellTimeResolution),
              "SubPatternCollection.DwellTimeResolution");
    CComPtr<IRectangleInt> fieldOfView;
    CheckCall(collection->get_FieldOfView(&fieldOfView), "SubPatternCollection.FieldOfView");
    scan.fieldOfView = ReadRectangle(*fieldOfView, "SubPatternCollection.FieldOfView");
    scan.subPatterns = ReadSubPatterns(*collection);
    return scan;
}

} // namespace Norvane::Lumis::Scanning::Tool
