#include "core/pattern_factory.h"

#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "base/geometry_io.h"
#include "base/method_guard.h"
#include "core/dispatch_call.h"
#include "core/rendering_conversions.h"
#include "core/scan_strategy_conversions.h"

namespace Norvane::Lumis::Scanning {

namespace {

constexpr double kTwoPi = 6.283185307179586;

template <class Body> HRESULT FactoryCall(void* out, Body&& body) {
    return Guarded(IID_IPatternFactory, out, std::forward<Body>(body));
}

// The alignment objects the rendering-properties methods need; a null one is refused before any is read.
template <class I> void RequireAlignment(I* alignment, const char* name) {
    if (alignment == nullptr)
        throw HResultException(E_POINTER, std::string(name) + " object is null");
}

// A rectangular strategy holding the two pitches; every other value is the enumerations' first.
RectangularStrategy PitchesOnly(double pitchX, double pitchY) {
    RectangularStrategy strategy;
    strategy.pitchX = pitchX;
    strategy.pitchY = pitchY;
    strategy.orientation = ScanOrientation_Horizontal;
    strategy.lineDirection = ScanDirection_Forward;
    strategy.frameDirection = ScanDirection_Forward;
    strategy.fillStyle = FillStyle_Solid;
    strategy.scanType = ScanType_Raster;
    strategy.multiPass = MultiPass_None;
    return strategy;
}

CComPtr<IPattern> AsPattern(IUnknown* object) {
    CComPtr<IPattern> pattern;
    CheckResult(object->QueryInterface(IPattern::iid, reinterpret_cast<void**>(&pattern)));
    return pattern;
}

} // namespace

HRESULT CPatternFactory::CreatePatternAlignments(IRangeInt* lineRange, double slewRate,
                                                 IPatternAlignments** out) {
    return FactoryCall(out, [&] { *out = MakePatternAlignments({ReadRange(lineRange), slewRate}).Detach(); });
}

HRESULT CPatternFactory::CreatePatternRenderingProperties(
    double targetDwellTimeResolution, double gatePulseIdleTime, double preBlankingTime,
    double postBlankingTime, double patternStartAsymmetryTime, GenerationStrategy generationStrategy,
    IPatternAlignments* pIAlignmentsX, IPatternAlignments* pIAlignmentsY, IPatternRenderingProperties** out) {
    return FactoryCall(out, [&] {
        RequireAlignment(pIAlignmentsX, "pIAlignmentsX");
        RequireAlignment(pIAlignmentsY, "pIAlignmentsY");
        PatternRenderingSettings settings;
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
        if (pInputPattern == nullptr)
            return S_OK;
        CComPtr<ICloneablePattern> source;
        const HRESULT queried =
            pInputPattern->QueryInterface(ICloneablePattern::iid, reinterpret_cast<void**>(&source));
        if (FAILED(queried))
            return queried;
        CLSID clsid{};
        CheckResult(pInputPattern->ClassID(&clsid));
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
    return FactoryCall(out, [&] {
        *out = MakeScanStrategyRectangular({pitchX, pitchY, lineScanOrientation, lineScanDirection,
                                            frameScanDirection, fillStyle, scanType, multiPass})
                   .Detach();
    });
}

HRESULT CPatternFactory::CreateScanStrategyCircular(double pitchT, double pitchR, FillStyle fillStyle,
                                                    CircleScanType scanType, MultiPass multiPass,
                                                    IScanStrategyCircular** out) {
    return FactoryCall(out, [&] {
        *out = MakeScanStrategyCircular({pitchT, pitchR, fillStyle, scanType, multiPass}).Detach();
    });
}

HRESULT CPatternFactory::CreateRaster(ISize2DInt* pSizeInt, double dwellTime, IRasterScan** out) {
    return FactoryCall(out, [&] {
        const SizeInt size = ReadSize(pSizeInt);
        auto raster = CreateInstance<IRasterScan>(CLSID_RasterScan);
        CheckResult(raster->put_ImageSize(CreateSize(size).Get()));
        CheckResult(raster->put_DwellTime(dwellTime));
        *out = raster.Detach();
    });
}

HRESULT CPatternFactory::CreateRectangle(IRectangleFloat* pRectangle, double pitchX, double pitchY,
                                         double dwellTime, IPatternRectangle** out) {
    return FactoryCall(out, [&] {
        const RectangleFloat area = ReadRectangleFloat(pRectangle);
        auto rectangle = CreateInstance<IPatternRectangle>(CLSID_PatternRectangle);
        CheckResult(rectangle->put_Rectangle(CreateRectangleFloat(area).Get()));
        CheckResult(
            rectangle->put_ScanStrategy(MakeScanStrategyRectangular(PitchesOnly(pitchX, pitchY)).Get()));
        CheckResult(rectangle->put_BeginDwellTime(dwellTime));
        CheckResult(rectangle->put_EndDwellTime(dwellTime));
        *out = rectangle.Detach();
    });
}

HRESULT CPatternFactory::CreateLine(ICoordinateFloat* pBegin, ICoordinateFloat* pEnd, double pitch,
                                    double dwellTime, IPatternLine** out) {
    return FactoryCall(out, [&] {
        const coordinate<double> end = ReadCoordinate(pEnd);
        const coordinate<double> begin = ReadCoordinate(pBegin);
        auto line = CreateInstance<IPatternLine>(CLSID_PatternLine);
        CheckResult(line->put_Begin(CreateCoordinate(begin).Get()));
        CheckResult(line->put_End(CreateCoordinate(end).Get()));
        CheckResult(line->put_Pitch(pitch));
        CheckResult(line->put_BeginDwellTime(dwellTime));
        CheckResult(line->put_EndDwellTime(dwellTime));
        *out = line.Detach();
    });
}

HRESULT CPatternFactory::CreateSpot(ICoordinateFloat* pPosition, double dwellTime, IPatternSpot** out) {
    return FactoryCall(out, [&] {
        const coordinate<double> position = ReadCoordinate(pPosition);
        auto spot = CreateInstance<IPatternSpot>(CLSID_PatternSpot);
        CheckResult(spot->put_Position(CreateCoordinate(position).Get()));
        CheckResult(spot->put_DwellTime(dwellTime));
        *out = spot.Detach();
    });
}

HRESULT CPatternFactory::CreateCircle(ICoordinateFloat* pCenter, double innerRadius, double outerRadius,
                                      double pitchR, double pitchT, double dwellTime, IPatternCircle** out) {
    return FactoryCall(out, [&] {
        const coordinate<double> center = ReadCoordinate(pCenter);
        CircularStrategy strategy;
        strategy.pitchR = pitchR;
        strategy.pitchT = pitchT;
        auto circle = CreateInstance<IPatternCircle>(CLSID_PatternCircle);
        CheckResult(circle->put_Center(CreateCoordinate(center).Get()));
        CheckResult(circle->put_InnerRadius(innerRadius));
        CheckResult(circle->put_OuterRadius(outerRadius));
        CheckResult(circle->put_ScanStrategy(MakeScanStrategyCircular(strategy).Get()));
        CheckResult(circle->put_InnerDwellTime(dwellTime));
        CheckResult(circle->put_OuterDwellTime(dwellTime));
        *out = circle.Detach();
    });
}

HRESULT CPatternFactory::CreateStreamFile(BSTR fileName, IPattern** out) {
    return FactoryCall(out, [&] {
        auto pattern = CreateInstance<IDispatch>(CLSID_PatternStreamFile);
        InvokeByName(pattern.Get(), u"Load", DISPATCH_METHOD, {CComVariant(fileName)});
        *out = AsPattern(pattern.Get()).Detach();
    });
}

HRESULT CPatternFactory::CreateBitmapFile(BSTR fileName, double minDwellTime, double maxDwellTime,
                                          IPattern** out) {
    return FactoryCall(out, [&] {
        auto pattern = CreateInstance<IDispatch>(CLSID_PatternBitmapFile);
        InvokeByName(pattern.Get(), u"Load", DISPATCH_METHOD, {CComVariant(fileName)});
        InvokeByName(pattern.Get(), u"MinDwellTime", DISPATCH_PROPERTYPUT, {CComVariant(minDwellTime)});
        InvokeByName(pattern.Get(), u"MaxDwellTime", DISPATCH_PROPERTYPUT, {CComVariant(maxDwellTime)});
        *out = AsPattern(pattern.Get()).Detach();
    });
}

HRESULT CPatternFactory::CreateBeamweaverCollection(IBeamweaverCollection** out) {
    return FactoryCall(
        out, [&] { *out = CreateInstance<IBeamweaverCollection>(CLSID_BeamweaverCollection).Detach(); });
}

HRESULT CPatternFactory::CreatePatternRawMillPoints(ISubPatternCollection* pISubPatternCollection,
                                                    IPattern** out) {
    return FactoryCall(out, [&] {
        auto pattern = CreateInstance<IDispatch>(CLSID_PatternRawMillPoints);
        InvokeByName(pattern.Get(), u"Pattern", DISPATCH_PROPERTYPUT,
                     {CComVariant(static_cast<IDispatch*>(pISubPatternCollection))});
        *out = AsPattern(pattern.Get()).Detach();
    });
}

HRESULT CPatternFactory::CreatePatternPolygon(ICoordinateFloat* pPoint1, ICoordinateFloat* pPoint2,
                                              ICoordinateFloat* pPoint3, double pitchX, double pitchY,
                                              double dwellTime, IPatternPolygon** out) {
    return FactoryCall(out, [&] {
        const coordinate<double> corners[] = {ReadCoordinate(pPoint1), ReadCoordinate(pPoint2),
                                              ReadCoordinate(pPoint3)};
        auto polygon = CreateInstance<IPatternPolygon>(CLSID_PatternPolygon);
        for (const auto& corner : corners)
            CheckResult(polygon->AddPoint(CreateCoordinate(corner).Get()));
        CheckResult(
            polygon->put_ScanStrategy(MakeScanStrategyRectangular(PitchesOnly(pitchX, pitchY)).Get()));
        CheckResult(polygon->put_BeginDwellTime(dwellTime));
        CheckResult(polygon->put_EndDwellTime(dwellTime));
        *out = polygon.Detach();
    });
}

HRESULT CPatternFactory::CreatePatternRegularCrossSection(IRectangleFloat* pRectangle, double pitchX,
                                                          double pitchY, double dwellTime,
                                                          ScanOrientation lineScanOrientation,
                                                          ScanDirection frameScanDirection,
                                                          IPatternRegularCrossSection** out) {
    return FactoryCall(out, [&] {
        const RectangleFloat area = ReadRectangleFloat(pRectangle);
        auto section = CreateInstance<IPatternRegularCrossSection>(CLSID_PatternRegularCrossSection);
        CheckResult(section->put_Rectangle(CreateRectangleFloat(area).Get()));
        CheckResult(section->put_PitchX(pitchX));
        CheckResult(section->put_PitchY(pitchY));
        CheckResult(section->put_DwellTime(dwellTime));
        CheckResult(section->put_LineScanOrientation(lineScanOrientation));
        CheckResult(section->put_FrameScanDirection(frameScanDirection));
        *out = section.Detach();
    });
}

HRESULT CPatternFactory::CreatePatternMultiPassCrossSection(IRectangleFloat* pRectangle, double pitchX,
                                                            double pitchY, double dwellTime,
                                                            std::int32_t passCount, double scanRatio,
                                                            ScanOrientation lineScanOrientation,
                                                            ScanDirection frameScanDirection,
                                                            IPatternMultiPassCrossSection** out) {
    return FactoryCall(out, [&] {
        const RectangleFloat area = ReadRectangleFloat(pRectangle);
        auto section = CreateInstance<IPatternMultiPassCrossSection>(CLSID_PatternMultiPassCrossSection);
        CheckResult(section->put_Rectangle(CreateRectangleFloat(area).Get()));
        CheckResult(section->put_PitchX(pitchX));
        CheckResult(section->put_PitchY(pitchY));
        CheckResult(section->put_DwellTime(dwellTime));
        CheckResult(section->put_PassCount(passCount));
        CheckResult(section->put_ScanRatio(scanRatio));
        CheckResult(section->put_LineScanOrientation(lineScanOrientation));
        CheckResult(section->put_FrameScanDirection(frameScanDirection));
        *out = section.Detach();
    });
}

HRESULT CPatternFactory::CreateEelsRaster(ISize2DInt* pSizeInt, IRectangleFloat* pIArea, double dwellTime,
                                          IEelsRaster** out) {
    return FactoryCall(out, [&] {
        const RectangleFloat area = ReadRectangleFloat(pIArea);
        const SizeInt size = ReadSize(pSizeInt);
        auto raster = CreateInstance<IEelsRaster>(CLSID_EelsRaster);
        CheckResult(raster->put_ImageSize(CreateSize(size).Get()));
        CheckResult(raster->put_SelectedArea(CreateRectangleFloat(area).Get()));
        CheckResult(raster->put_DwellTime(dwellTime));
        *out = raster.Detach();
    });
}

HRESULT CPatternFactory::CreateCircularScanPattern(ICoordinateFloat* pICenter, double radius,
                                                   std::int32_t numberOfPoints, double dwellTime,
                                                   IPatternCircle** out) {
    return FactoryCall(out, [&] {
        const coordinate<double> center = ReadCoordinate(pICenter);
        // One ring of numberOfPoints steps: the tangential pitch is the ring's length over the count.
        CircularStrategy strategy;
        strategy.pitchR = radius;
        strategy.pitchT = radius * kTwoPi / numberOfPoints;
        strategy.fillStyle = FillStyle_Frame;
        strategy.multiPass = MultiPass_None;
        auto circle = CreateInstance<IPatternCircle>(CLSID_PatternCircle);
        CheckResult(circle->put_Center(CreateCoordinate(center).Get()));
        CheckResult(circle->put_InnerRadius(radius));
        CheckResult(circle->put_OuterRadius(radius));
        CheckResult(circle->put_ScanStrategy(MakeScanStrategyCircular(strategy).Get()));
        CheckResult(circle->put_InnerDwellTime(dwellTime));
        CheckResult(circle->put_OuterDwellTime(dwellTime));
        *out = circle.Detach();
    });
}

} // namespace Norvane::Lumis::Scanning
