/*
 * Converts between the rendering interfaces and the plain settings records. Readers call each
 * getter through ReadValue or ReadObject, so any implementation is accepted, and the
 * rendering-properties readers build on the alignment readers. Makers wrap a record in a new
 * library object. The pattern reader first asks for IPatternRenderingSettingsRecord and, when the
 * object answers, takes its record in one call.
 */
#include "core/rendering_conversions.h"

#include "base/error_reporting.h"
#include "base/geometry_io.h"
#include "base/property_read.h"
#include "core/pattern_alignments.h"
#include "core/pattern_rendering_properties.h"
#include "core/raster_alignments.h"
#include "core/raster_rendering_properties.h"

#include <stdexcept>
#include <string>

namespace Norvane::Lumis::Scanning {

namespace {

// Takes a const void* so one check serves both alignment interfaces.
void RequireObject(const void* value, std::string_view name) {
    if (value == nullptr)
        throw std::invalid_argument(std::string(name) + " object is null");
}

} // namespace

PatternAlignment ReadPatternAlignments(IPatternAlignments* value, std::string_view name) {
    RequireObject(value, name);
    PatternAlignment result;
    // The object returned by get_Range is turned into a RangeInt at once. The record starts from
    // its defaults, and both of its fields are then overwritten.
    result.range = ReadRange(ReadObject(value, &IPatternAlignments::get_Range));
    result.slewRate = ReadValue(value, &IPatternAlignments::get_SlewRate);
    return result;
}

CComPtr<IPatternAlignments> MakePatternAlignments(const PatternAlignment& value) {
    return CComObjectEx<CPatternAlignments>::CreateInstance<IPatternAlignments>(value);
}

// Same shape as the pattern reader, with five timing values after the slew rate.
RasterAlignment ReadRasterAlignments(IRasterAlignments* value, std::string_view name) {
    RequireObject(value, name);
    RasterAlignment result;
    result.range = ReadRange(ReadObject(value, &IRasterAlignments::get_Range));
    result.slewRate = ReadValue(value, &IRasterAlignments::get_SlewRate);
    result.scanSync = ReadValue(value, &IRasterAlignments::get_ScanSync);
    result.preScan = ReadValue(value, &IRasterAlignments::get_PreScan);
    result.acquisitionWaitTime = ReadValue(value, &IRasterAlignments::get_AcquisitionWaitTime);
    result.acquisitionDelay = ReadValue(value, &IRasterAlignments::get_AcquisitionDelay);
    result.preFlyback = ReadValue(value, &IRasterAlignments::get_PreFlyback);
    return result;
}

CComPtr<IRasterAlignments> MakeRasterAlignments(const RasterAlignment& value) {
    return CComObjectEx<CRasterAlignments>::CreateInstance<IRasterAlignments>(value);
}

PatternRenderingSettings ReadPatternRenderingProperties(IPatternRenderingProperties* value) {
    if (value == nullptr)
        throw HResultException(E_INVALIDARG, "null IPatternRenderingProperties");
    // Fast path for the library's own objects. When the query yields nothing, the object is read
    // property by property below.
    if (auto record = QueryAs<IPatternRenderingSettingsRecord>(value))
        return record->LoadSettings();
    using I = IPatternRenderingProperties;
    // The alignment objects are fetched first and their values read last. A getter that fails
    // throws, and no partial record is returned.
    const auto alignmentY = ReadObject(value, &I::get_PatternAlignmentsY);
    const auto alignmentX = ReadObject(value, &I::get_PatternAlignmentsX);
    PatternRenderingSettings result;
    result.generationStrategy = ReadValue(value, &I::get_GenerationStrategy);
    result.patternStartAsymmetryTime = ReadValue(value, &I::get_PatternStartAsymmetryTime);
    result.postBlankingTime = ReadValue(value, &I::get_PostBlankingTime);
    result.preBlankingTime = ReadValue(value, &I::get_PreBlankingTime);
    result.gatePulseIdleTime = ReadValue(value, &I::get_GatePulseIdleTime);
    result.targetDwellTimeResolution = ReadValue(value, &I::get_TargetDwellTimeResolution);
    // The labels name the property each object came from, so a null Y alignment is reported under
    // PatternAlignmentsY.
    result.alignmentY = ReadPatternAlignments(alignmentY, "PatternAlignmentsY");
    result.alignmentX = ReadPatternAlignments(alignmentX, "PatternAlignmentsX");
    return result;
}

CComPtr<IPatternRenderingProperties> MakePatternRenderingProperties(const PatternRenderingSettings& value) {
    return CComObjectEx<CPatternRenderingProperties>::CreateInstance<IPatternRenderingProperties>(value);
}

RasterRenderingSettings ReadRasterRenderingProperties(IRasterRenderingProperties* value) {
    // Unlike the pattern reader, null here throws std::invalid_argument rather than an
    // HResultException, and there is no record fast path.
    if (value == nullptr)
        throw std::invalid_argument("null IRasterRenderingProperties");
    using I = IRasterRenderingProperties;
    // Same order as the pattern reader: both alignment objects first, their values last.
    const auto alignmentY = ReadObject(value, &I::get_RasterAlignmentsY);
    const auto alignmentX = ReadObject(value, &I::get_RasterAlignmentsX);
    RasterRenderingSettings result;
    result.mainsLockPeriod = ReadValue(value, &I::get_MainsLockPeriod);
    result.gatePulseIdleTime = ReadValue(value, &I::get_GatePulseIdleTime);
    result.targetDwellTimeResolution = ReadValue(value, &I::get_TargetDwellTimeResolution);
    result.alignmentY = ReadRasterAlignments(alignmentY, "RasterAlignmentsY");
    result.alignmentX = ReadRasterAlignments(alignmentX, "RasterAlignmentsX");
    return result;
}

CComPtr<IRasterRenderingProperties> MakeRasterRenderingProperties(const RasterRenderingSettings& value) {
    return CComObjectEx<CRasterRenderingProperties>::CreateInstance<IRasterRenderingProperties>(value);
}

} // namespace Norvane::Lumis::Scanning
