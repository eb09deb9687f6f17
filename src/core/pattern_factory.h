// The pattern factory: creates the library's objects with their main values in one call. It holds no
// state and takes no lock. Value objects (alignments, rendering properties, strategies) are built from
// the values as given, untested; patterns are created by class identifier and handed their values as one
// record (IFactoryConstructed) that they store without their setters' tests, except the stream file and
// raw mill points patterns, set up through their own members. Errors carry error information for
// IPatternFactory only.
#pragma once

#include "platform/dispatch_impl.h"
#include "platform/error_info.h"
#include "platform/object.h"

#include <beamweaver/factory.h>

namespace Norvane::Lumis::Scanning {

class CPatternFactory : public CComObjectRootBase,
                        public IDispatchImpl<IPatternFactory2>,
                        public ISupportErrorInfoImplEx<IPatternFactory> {
  public:
    using Interfaces = InterfaceMap<IPatternFactory2, ISupportErrorInfo>;

    HRESULT CreatePatternAlignments(IRangeInt* lineRange, double slewRate, IPatternAlignments** out) override;
    // Null alignment objects fail with E_POINTER, "pIAlignmentsX object is null" (or Y); Y is read first.
    HRESULT CreatePatternRenderingProperties(double targetDwellTimeResolution, double gatePulseIdleTime,
                                             double preBlankingTime, double postBlankingTime,
                                             double patternStartAsymmetryTime,
                                             GenerationStrategy generationStrategy,
                                             IPatternAlignments* pIAlignmentsX,
                                             IPatternAlignments* pIAlignmentsY,
                                             IPatternRenderingProperties** out) override;
    HRESULT CreateRasterAlignments(IRangeInt* lineRange, double slewRate, double syncTime, double preScanTime,
                                   double acquisitionWaitTime, IRasterAlignments** out) override;
    HRESULT CreateRasterRenderingProperties(double targetDwellTimeResolution, double gatePulseIdleTime,
                                            double mainsLockPeriod, IRasterAlignments* pIAlignmentsX,
                                            IRasterAlignments* pIAlignmentsY,
                                            IRasterRenderingProperties** out) override;
    // A deep copy through a new object of the input's class and the input's CopyTo; null gives null.
    HRESULT CreateClone(IPattern* pInputPattern, IPattern** ppOutputPattern) override;
    HRESULT CreateScanStrategyRaster(ScanOrientation lineScanOrientation, ScanDirection lineScanDirection,
                                     ScanDirection frameScanDirection, ScanType scanType,
                                     IScanStrategyRaster** out) override;
    HRESULT CreateScanStrategyRectangular(double pitchX, double pitchY, ScanOrientation lineScanOrientation,
                                          ScanDirection lineScanDirection, ScanDirection frameScanDirection,
                                          FillStyle fillStyle, ScanType scanType, MultiPass multiPass,
                                          IScanStrategyRectangular** out) override;
    HRESULT CreateScanStrategyCircular(double pitchT, double pitchR, FillStyle fillStyle,
                                       CircleScanType scanType, MultiPass multiPass,
                                       IScanStrategyCircular** out) override;
    HRESULT CreateRaster(ISize2DInt* pSizeInt, double dwellTime, IRasterScan** out) override;
    HRESULT CreateRectangle(IRectangleFloat* pRectangle, double pitchX, double pitchY, double dwellTime,
                            IPatternRectangle** out) override;
    HRESULT CreateLine(ICoordinateFloat* pBegin, ICoordinateFloat* pEnd, double pitch, double dwellTime,
                       IPatternLine** out) override;
    HRESULT CreateSpot(ICoordinateFloat* pPosition, double dwellTime, IPatternSpot** out) override;
    HRESULT CreateCircle(ICoordinateFloat* pCenter, double innerRadius, double outerRadius, double pitchR,
                         double pitchT, double dwellTime, IPatternCircle** out) override;
    HRESULT CreateStreamFile(BSTR fileName, IPattern** out) override;
    HRESULT CreateBitmapFile(BSTR fileName, double minDwellTime, double maxDwellTime,
                             IPattern** out) override;
    HRESULT CreateBeamweaverCollection(IBeamweaverCollection** out) override;
    HRESULT CreatePatternRawMillPoints(ISubPatternCollection* pISubPatternCollection,
                                       IPattern** out) override;
    HRESULT CreatePatternPolygon(ICoordinateFloat* pPoint1, ICoordinateFloat* pPoint2,
                                 ICoordinateFloat* pPoint3, double pitchX, double pitchY, double dwellTime,
                                 IPatternPolygon** out) override;
    HRESULT CreatePatternRegularCrossSection(IRectangleFloat* pRectangle, double pitchX, double pitchY,
                                             double dwellTime, ScanOrientation lineScanOrientation,
                                             ScanDirection frameScanDirection,
                                             IPatternRegularCrossSection** out) override;
    HRESULT CreatePatternMultiPassCrossSection(IRectangleFloat* pRectangle, double pitchX, double pitchY,
                                               double dwellTime, std::int32_t passCount, double scanRatio,
                                               ScanOrientation lineScanOrientation,
                                               ScanDirection frameScanDirection,
                                               IPatternMultiPassCrossSection** out) override;
    HRESULT CreateEelsRaster(ISize2DInt* pSizeInt, IRectangleFloat* pIArea, double dwellTime,
                             IEelsRaster** out) override;
    // IPatternFactory2
    HRESULT CreateCircularScanPattern(ICoordinateFloat* pICenter, double radius, std::int32_t numberOfPoints,
                                      double dwellTime, IPatternCircle** out) override;
};

} // namespace Norvane::Lumis::Scanning
