/*
 * Turns interface-typed arguments into plain value records, then creates pattern, alignment,
 * rendering-property and scan-strategy objects from them. Each method runs its body through
 * FactoryCall, so any exception thrown while reading an argument or creating an object ends the
 * call as an HRESULT instead of escaping. Concrete shapes are made by class id through
 * CreateWithValues: the new object takes its values record through StoreFactoryValues before it is
 * queried for the interface the caller asked for. The stream-file and raw-mill-point patterns are
 * set up instead by dispatch calls by name, then handed back as IPattern. Every method hands its
 * result to the caller with Detach, so the caller receives the only reference taken here.
 */
#include "core/pattern_factory.h"

#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "base/geometry_io.h"
#include "base/method_guard.h"
#include "core/dispatch_call.h"
#include "core/factory_construction.h"
#include "core/rendering_conversions.h"
#include "core/scan_strategy_conversions.h"

namespace Norvane::Lumis::Scanning {

namespace {

// Hands the body to Guarded, tagged with the factory's interface id and the caller's output
// pointer. The body may return nothing or an HRESULT; CreateClone uses the second form to report a
// failed query without throwing.
template <class Body> HRESULT FactoryCall(void* out, Body&& body) {
    return Guarded(IID_IPatternFactory, out, std::forward<Body>(body));
}

// The alignment objects the rendering-properties methods need; a null one is refused before any is read.
template <class I> void RequireAlignment(I* alignment, const char* name) {
    // Throws E_POINTER rather than a general failure, with the parameter's name in the message, so
    // the caller can tell which of the two alignments was missing.
    if (alignment == nullptr)
        throw HResultException(E_POINTER, std::string(name) + " object is null");
}

// A new object of the class holding the record's values as given (or failing with what the class's
// construction refuses), through interface I.
template <class I> CComPtr<I> CreateWithValues(REFCLSID clsid, const FactoryValues& values) {
    // Values reach the object by address only for the length of this call. A class that refuses
    // them makes StoreFactoryValues fail, and CheckResult turns that into a throw before any
    // interface is queried.
    auto object = CreateInstance<IFactoryConstructed>(clsid);
    CheckResult(object->StoreFactoryValues(&values));
    CComPtr<I> result;
    CheckResult(object->QueryInterface(I::iid, reinterpret_cast<void**>(&result)));
    return result;
}

// Used after a dispatch-configured object is set up; an object without IPattern throws through
// CheckResult instead of returning null.
CComPtr<IPattern> AsPattern(IUnknown* object) {
    CComPtr<IPattern> pattern;
    CheckResult(object->QueryInterface(IPattern::iid, reinterpret_cast<void**>(&pattern)));
    return pattern;
}

} // namespace

HRESULT CPatternFactory::CreatePatternAlignments(IRangeInt* lineRange, double slewRate,
                                                 IPatternAlignments** out) {
    // The line range is read out of its interface first; slew rate completes the two-field record.
    return FactoryCall(out, [&] { *out = MakePatternAlignments({ReadRange(lineRange), slewRate}).Detach(); });
}

HRESULT CPatternFactory::CreatePatternRenderingProperties(
    double targetDwellTimeResolution, double gatePulseIdleTime, double preBlankingTime,
    double postBlankingTime, double patternStartAsymmetryTime, GenerationStrategy generationStrategy,
    IPatternAlignments* pIAlignmentsX, IPatternAlignments* pIAlignmentsY, IPatternRenderingProperties** out) {
    return FactoryCall(out, [&] {
        // X is checked before Y, so when both are null the error names pIAlignmentsX.
        RequireAlignment(pIAlignmentsX, "pIAlignmentsX");
        RequireAlignment(pIAlignmentsY, "pIAlignmentsY");
        PatternRenderingSettings settings;
        // Y is read before X, and each read carries its own parameter name. If both are malformed,
        // the error reported is the one for pIAlignmentsY.
        settings.alignmentY = ReadPatternAlignments(pIAlignmentsY, "pIAlignmentsY");
        settings.alignmentX = ReadPatternAlignments(pIAlignmentsX, "pIAlignmentsX");
        settings.targetDwellTimeResolution = targetDwellTimeResolution;
        settings.gatePulseIdleTime = gatePulseIdleTime;
        settings.preBlankingTime = preBlankingTime;
        settings.postBlankingTime = postBlankingTime;
        settings.patternStartAsymmetryTime = patternStartAsymmetryTime;
        settings.generationStrategy = generationStrategy;
        *out = MakePatternRenderingProperties(settings).Detach();
    });
}

HRESULT CPatternFactory::CreateRasterAlignments(IRangeInt* lineRange, double slewRate, double syncTime,
                                                double preScanTime, double acquisitionWaitTime,
                                                IRasterAlignments** out) {
    return FactoryCall(out, [&] {
        RasterAlignment alignment;
        alignment.range = ReadRange(lineRange);
        alignment.slewRate = slewRate;
        alignment.scanSync = syncTime;
        alignment.preScan = preScanTime;
        alignment.acquisitionWaitTime = acquisitionWaitTime;
        // These two fields have no parameter in this method, so every raster alignment made here
        // starts with zero acquisition delay and zero pre-flyback.
        alignment.acquisitionDelay = 0.0;
        alignment.preFlyback = 0.0;
        *out = MakeRasterAlignments(alignment).Detach();
    });
}

HRESULT CPatternFactory::CreateRasterRenderingProperties(double targetDwellTimeResolution,
                                                         double gatePulseIdleTime, double mainsLockPeriod,
                                                         IRasterAlignments* pIAlignmentsX,
                                                         IRasterAlignments* pIAlignmentsY,
                                                         IRasterRenderingProperties** out) {
    return FactoryCall(out, [&] {
        RequireAlignment(pIAlignmentsX, "pIAlignmentsX");
        RequireAlignment(pIAlignmentsY, "pIAlignmentsY");
        RasterRenderingSettings settings;
        // As for the pattern rendering properties, Y is read before X, each read under its own
        // name.
        settings.alignmentY = ReadRasterAlignments(pIAlignmentsY, "pIAlignmentsY");
        settings.alignmentX = ReadRasterAlignments(pIAlignmentsX, "pIAlignmentsX");
        settings.targetDwellTimeResolution = targetDwellTimeResolution;
        settings.gatePulseIdleTime = gatePulseIdleTime;
        settings.mainsLockPeriod = mainsLockPeriod;
        *out = MakeRasterRenderingProperties(settings).Detach();
    });
}

HRESULT CPatternFactory::CreateClone(IPattern* pInputPattern, IPattern** ppOutputPattern) {
    return FactoryCall(ppOutputPattern, [&] {
        *ppOutputPattern = nullptr;
        // A null input is not an error: the call succeeds and the clone is null.
        if (pInputPattern == nullptr)
            return S_OK;
        CComPtr<ICloneablePattern> source;
        const HRESULT queried =
            pInputPattern->QueryInterface(ICloneablePattern::iid, reinterpret_cast<void**>(&source));
        // A pattern that cannot be cloned returns the query's own failure code, and the output
        // stays null.
        if (FAILED(queried))
            return queried;
        CLSID clsid{};
        CheckResult(pInputPattern->ClassID(&clsid));
        // The copy is made from the input's own class id, so it has the same concrete type. The
        // source's CopyTo then writes its state onto that fresh object.
        CComPtr<IPattern> copy = CreateInstance<IPattern>(clsid);
        CheckResult(source->CopyTo(copy.Get()));
        *ppOutputPattern = copy.Detach();
        return S_OK;
    });
}

HRESULT CPatternFactory::CreateScanStrategyRaster(ScanOrientation lineScanOrientation,
                                                  ScanDirection lineScanDirection,
                                                  ScanDirection frameScanDirection, ScanType scanType,
                                                  IScanStrategyRaster** out) {
    // The four scan settings are placed into the record in parameter order: orientation, line
    // direction, frame direction, type.
    return FactoryCall(out, [&] {
        *out = MakeScanStrategyRaster({lineScanOrientation, lineScanDirection, frameScanDirection, scanType})
                   .Detach();
    });
}

HRESULT CPatternFactory::CreateScanStrategyRectangular(double pitchX, double pitchY,
                                                       ScanOrientation lineScanOrientation,
                                                       ScanDirection lineScanDirection,
                                                       ScanDirection frameScanDirection, FillStyle fillStyle,
                                                       ScanType scanType, MultiPass multiPass,
                                                       IScanStrategyRectangular** out) {
    // The rectangular strategy record takes the pitches first, then the same scan settings as the
    // raster record, plus the fill style and the multi-pass mode.
    return FactoryCall(out, [&] {
        *out = MakeScanStrategyRectangular({pitchX, pitchY, lineScanOrientation, lineScanDirection,
                                            frameScanDirection, fillStyle, scanType, multiPass})
                   .Detach();
    });
}

HRESULT CPatternFactory::CreateScanStrategyCircular(double pitchT, double pitchR, FillStyle fillStyle,
                                                    CircleScanType scanType, MultiPass multiPass,
                                                    IScanStrategyCircular** out) {
    // The parameter order here is pitchT before pitchR, the reverse of CreateCircle's pitchR,
    // pitchT.
    return FactoryCall(out, [&] {
        *out = MakeScanStrategyCircular({pitchT, pitchR, fillStyle, scanType, multiPass}).Detach();
    });
}

HRESULT CPatternFactory::CreateRaster(ISize2DInt* pSizeInt, double dwellTime, IRasterScan** out) {
    return FactoryCall(out, [&] {
        // Elements of a braced initializer are evaluated left to right, so the size is read before
        // the dwell is stored.
        const RasterFactoryValues values{ReadSize(pSizeInt), dwellTime};
        *out = CreateWithValues<IRasterScan>(CLSID_RasterScan, values).Detach();
    });
}

HRESULT CPatternFactory::CreateRectangle(IRectangleFloat* pRectangle, double pitchX, double pitchY,
                                         double dwellTime, IPatternRectangle** out) {
    return FactoryCall(out, [&] {
        // The rectangle is read from its interface before the pitches and dwell are taken. A bad
        // rectangle therefore fails before any object is created.
        const RectangleFactoryValues values{ReadRectangleFloat(pRectangle), pitchX, pitchY, dwellTime};
        *out = CreateWithValues<IPatternRectangle>(CLSID_PatternRectangle, values).Detach();
    });
}

HRESULT CPatternFactory::CreateLine(ICoordinateFloat* pBegin, ICoordinateFloat* pEnd, double pitch,
                                    double dwellTime, IPatternLine** out) {
    return FactoryCall(out, [&] {
        LineFactoryValues values;
        // End is read before begin, so a failure reading pEnd is reported without pBegin having
        // been touched.
        values.end = ReadCoordinate(pEnd);
        values.begin = ReadCoordinate(pBegin);
        values.pitch = pitch;
        values.dwellTime = dwellTime;
        *out = CreateWithValues<IPatternLine>(CLSID_PatternLine, values).Detach();
    });
}

HRESULT CPatternFactory::CreateSpot(ICoordinateFloat* pPosition, double dwellTime, IPatternSpot** out) {
    return FactoryCall(out, [&] {
        const SpotFactoryValues values{ReadCoordinate(pPosition), dwellTime};
        *out = CreateWithValues<IPatternSpot>(CLSID_PatternSpot, values).Detach();
    });
}

HRESULT CPatternFactory::CreateCircle(ICoordinateFloat* pCenter, double innerRadius, double outerRadius,
                                      double pitchR, double pitchT, double dwellTime, IPatternCircle** out) {
    return FactoryCall(out, [&] {
        // The strategy starts value-initialized from {}, and only its two pitches are then set.
        // Every other strategy field keeps its default.
        CircleFactoryValues values{ReadCoordinate(pCenter), innerRadius, outerRadius, dwellTime, {}};
        values.strategy.pitchR = pitchR;
        values.strategy.pitchT = pitchT;
        *out = CreateWithValues<IPatternCircle>(CLSID_PatternCircle, values).Detach();
    });
}

HRESULT CPatternFactory::CreateStreamFile(BSTR fileName, IPattern** out) {
    return FactoryCall(out, [&] {
        // The stream-file pattern is configured through IDispatch by calling its Load method with
        // the file name as the only argument. The loaded object is then returned as an IPattern.
        auto pattern = CreateInstance<IDispatch>(CLSID_PatternStreamFile);
        InvokeByName(pattern.Get(), u"Load", DISPATCH_METHOD, {CComVariant(fileName)});
        *out = AsPattern(pattern.Get()).Detach();
    });
}

HRESULT CPatternFactory::CreateBitmapFile(BSTR fileName, double minDwellTime, double maxDwellTime,
                                          IPattern** out) {
    return FactoryCall(out, [&] {
        // A null BSTR leaves the optional file name unset instead of storing a name. That lets the
        // bitmap class tell an absent name apart from a given one.
        BitmapFileFactoryValues values{std::nullopt, minDwellTime, maxDwellTime};
        if (fileName != nullptr)
            values.fileName = std::u16string(BstrView(fileName));
        *out = CreateWithValues<IPattern>(CLSID_PatternBitmapFile, values).Detach();
    });
}

// The collection needs no values, so it is created directly with no values record.
HRESULT CPatternFactory::CreateBeamweaverCollection(IBeamweaverCollection** out) {
    return FactoryCall(
        out, [&] { *out = CreateInstance<IBeamweaverCollection>(CLSID_BeamweaverCollection).Detach(); });
}

HRESULT CPatternFactory::CreatePatternRawMillPoints(ISubPatternCollection* pISubPatternCollection,
                                                    IPattern** out) {
    return FactoryCall(out, [&] {
        auto pattern = CreateInstance<IDispatch>(CLSID_PatternRawMillPoints);
        // The collection is passed as an IDispatch variant to the object's "Pattern" property put;
        // the pointer is passed on as given.
        InvokeByName(pattern.Get(), u"Pattern", DISPATCH_PROPERTYPUT,
                     {CComVariant(static_cast<IDispatch*>(pISubPatternCollection))});
        *out = AsPattern(pattern.Get()).Detach();
    });
}

HRESULT CPatternFactory::CreatePatternPolygon(ICoordinateFloat* pPoint1, ICoordinateFloat* pPoint2,
                                              ICoordinateFloat* pPoint3, double pitchX, double pitchY,
                                              double dwellTime, IPatternPolygon** out) {
    return FactoryCall(out, [&] {
        // The three corners are read in order 1, 2, 3, since a braced list evaluates left to
        // right. A failure on pPoint1 is therefore reported before the others are read.
        const PolygonFactoryValues values{
            {ReadCoordinate(pPoint1), ReadCoordinate(pPoint2), ReadCoordinate(pPoint3)},
            pitchX,
            pitchY,
            dwellTime};
        *out = CreateWithValues<IPatternPolygon>(CLSID_PatternPolygon, values).Detach();
    });
}

HRESULT CPatternFactory::CreatePatternRegularCrossSection(IRectangleFloat* pRectangle, double pitchX,
                                                          double pitchY, double dwellTime,
                                                          ScanOrientation lineScanOrientation,
                                                          ScanDirection frameScanDirection,
                                                          IPatternRegularCrossSection** out) {
    return FactoryCall(out, [&] {
        // The inner braces build the shared cross-section record: the rectangle, the pitches, the
        // dwell, the orientation and the frame direction.
        const RegularCrossSectionFactoryValues values{{ReadRectangleFloat(pRectangle), pitchX, pitchY,
                                                       dwellTime, lineScanOrientation, frameScanDirection}};
        *out =
            CreateWithValues<IPatternRegularCrossSection>(CLSID_PatternRegularCrossSection, values).Detach();
    });
}

HRESULT CPatternFactory::CreatePatternMultiPassCrossSection(IRectangleFloat* pRectangle, double pitchX,
                                                            double pitchY, double dwellTime,
                                                            std::int32_t passCount, double scanRatio,
                                                            ScanOrientation lineScanOrientation,
                                                            ScanDirection frameScanDirection,
                                                            IPatternMultiPassCrossSection** out) {
    return FactoryCall(out, [&] {
        // The same inner record as the regular cross section, followed by the pass count and the
        // scan ratio.
        const MultiPassCrossSectionFactoryValues values{{ReadRectangleFloat(pRectangle), pitchX, pitchY,
                                                         dwellTime, lineScanOrientation, frameScanDirection},
                                                        passCount,
                                                        scanRatio};
        *out = CreateWithValues<IPatternMultiPassCrossSection>(CLSID_PatternMultiPassCrossSection, values)
                   .Detach();
    });
}

HRESULT CPatternFactory::CreateEelsRaster(ISize2DInt* pSizeInt, IRectangleFloat* pIArea, double dwellTime,
                                          IEelsRaster** out) {
    return FactoryCall(out, [&] {
        EelsRasterFactoryValues values;
        // The area is read before the image size, so a bad area is reported first.
        values.selectedArea = ReadRectangleFloat(pIArea);
        values.imageSize = ReadSize(pSizeInt);
        values.dwellTime = dwellTime;
        *out = CreateWithValues<IEelsRaster>(CLSID_EelsRaster, values).Detach();
    });
}

HRESULT CPatternFactory::CreateCircularScanPattern(ICoordinateFloat* pICenter, double radius,
                                                   std::int32_t numberOfPoints, double dwellTime,
                                                   IPatternCircle** out) {
    return FactoryCall(out, [&] {
        // CircularScanValues derives an ordinary circle record from the radius and point count.
        // The result is a PatternCircle like the one CreateCircle makes.
        const CircleFactoryValues values =
            CircularScanValues(ReadCoordinate(pICenter), radius, numberOfPoints, dwellTime);
        *out = CreateWithValues<IPatternCircle>(CLSID_PatternCircle, values).Detach();
    });
}

} // namespace Norvane::Lumis::Scanning
