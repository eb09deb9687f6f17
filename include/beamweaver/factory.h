// The pattern factory: creates any object of the library in one call, with its main values.
// Values given to the factory are stored as they are; the objects' own checks run when the objects
// validate or render. A null value object is refused as reading that kind of value refuses it.
#pragma once

#include <beamweaver/circle.h>
#include <beamweaver/composition.h>
#include <beamweaver/cross_section.h>
#include <beamweaver/polygon.h>
#include <beamweaver/raster_scan.h>
#include <beamweaver/shapes.h>
#include <beamweaver/spot.h>
#include <beamweaver/strategies.h>

// Times in seconds, pitches and radii in relative units. The stream file, bitmap file and raw mill
// points patterns come back as IPattern; their own interfaces are a query away.
#define IPatternFactory_MEMBERS(X)                                                                           \
    X(METHOD, CreatePatternAlignments, (IRangeInt * lineRange, double slewRate, IPatternAlignments** out))   \
    X(METHOD, CreatePatternRenderingProperties,                                                              \
      (double targetDwellTimeResolution, double gatePulseIdleTime, double preBlankingTime,                   \
       double postBlankingTime, double patternStartAsymmetryTime, GenerationStrategy generationStrategy,     \
       IPatternAlignments* pIAlignmentsX, IPatternAlignments* pIAlignmentsY,                                 \
       IPatternRenderingProperties** out))                                                                   \
    X(METHOD, CreateRasterAlignments,                                                                        \
      (IRangeInt * lineRange, double slewRate, double syncTime, double preScanTime,                          \
       double acquisitionWaitTime, IRasterAlignments** out))                                                 \
    X(METHOD, CreateRasterRenderingProperties,                                                               \
      (double targetDwellTimeResolution, double gatePulseIdleTime, double mainsLockPeriod,                   \
       IRasterAlignments* pIAlignmentsX, IRasterAlignments* pIAlignmentsY,                                   \
       IRasterRenderingProperties** out))                                                                    \
    X(METHOD, CreateClone, (IPattern * pInputPattern, IPattern * *ppOutputPattern))                          \
    X(METHOD, CreateScanStrategyRaster,                                                                      \
      (ScanOrientation lineScanOrientation, ScanDirection lineScanDirection,                                 \
       ScanDirection frameScanDirection, ScanType scanType, IScanStrategyRaster * *out))                     \
    X(METHOD, CreateScanStrategyRectangular,                                                                 \
      (double pitchX, double pitchY, ScanOrientation lineScanOrientation, ScanDirection lineScanDirection,   \
       ScanDirection frameScanDirection, FillStyle fillStyle, ScanType scanType, MultiPass multiPass,        \
       IScanStrategyRectangular** out))                                                                      \
    X(METHOD, CreateScanStrategyCircular,                                                                    \
      (double pitchT, double pitchR, FillStyle fillStyle, CircleScanType scanType, MultiPass multiPass,      \
       IScanStrategyCircular** out))                                                                         \
    X(METHOD, CreateRaster, (ISize2DInt * pSizeInt, double dwellTime, IRasterScan** out))                    \
    X(METHOD, CreateRectangle,                                                                               \
      (IRectangleFloat * pRectangle, double pitchX, double pitchY, double dwellTime,                         \
       IPatternRectangle** out))                                                                             \
    X(METHOD, CreateLine,                                                                                    \
      (ICoordinateFloat * pBegin, ICoordinateFloat * pEnd, double pitch, double dwellTime,                   \
       IPatternLine** out))                                                                                  \
    X(METHOD, CreateSpot, (ICoordinateFloat * pPosition, double dwellTime, IPatternSpot** out))              \
    X(METHOD, CreateCircle,                                                                                  \
      (ICoordinateFloat * pCenter, double innerRadius, double outerRadius, double pitchR, double pitchT,     \
       double dwellTime, IPatternCircle** out))                                                              \
    X(METHOD, CreateStreamFile, (BSTR fileName, IPattern * *out))                                            \
    X(METHOD, CreateBitmapFile, (BSTR fileName, double minDwellTime, double maxDwellTime, IPattern** out))   \
    X(METHOD, CreateBeamweaverCollection, (IBeamweaverCollection * *out))                                    \
    X(METHOD, CreatePatternRawMillPoints, (ISubPatternCollection * pISubPatternCollection, IPattern * *out)) \
    X(METHOD, CreatePatternPolygon,                                                                          \
      (ICoordinateFloat * pPoint1, ICoordinateFloat * pPoint2, ICoordinateFloat * pPoint3, double pitchX,    \
       double pitchY, double dwellTime, IPatternPolygon** out))                                              \
    X(METHOD, CreatePatternRegularCrossSection,                                                              \
      (IRectangleFloat * pRectangle, double pitchX, double pitchY, double dwellTime,                         \
       ScanOrientation lineScanOrientation, ScanDirection frameScanDirection,                                \
       IPatternRegularCrossSection** out))                                                                   \
    X(METHOD, CreatePatternMultiPassCrossSection,                                                            \
      (IRectangleFloat * pRectangle, double pitchX, double pitchY, double dwellTime, std::int32_t passCount, \
       double scanRatio, ScanOrientation lineScanOrientation, ScanDirection frameScanDirection,              \
       IPatternMultiPassCrossSection** out))                                                                 \
    X(METHOD, CreateEelsRaster,                                                                              \
      (ISize2DInt * pSizeInt, IRectangleFloat * pIArea, double dwellTime, IEelsRaster** out))
// Each entry of the list names a method and its parameters, and the last parameter is in every
// case an out pointer that receives the created object; BW_INTERFACE gets the list together with
// the interface name and IDispatch as base. Some calls feed others: the two IPatternAlignments
// that CreatePatternRenderingProperties takes for X and Y come from CreatePatternAlignments, and
// the two IRasterAlignments of CreateRasterRenderingProperties come from CreateRasterAlignments.
// The scan strategies are created on their own. CreatePatternPolygon takes exactly three corner
// points, and CreateClone takes an existing pattern and hands a pattern back through its second
// pointer.
BW_INTERFACE(IPatternFactory, IDispatch, IPatternFactory_MEMBERS);

// A circle played once along its rim in numberOfPoints steps.
#define IPatternFactory2_MEMBERS(X)                                                                          \
    X(METHOD, CreateCircularScanPattern,                                                                     \
      (ICoordinateFloat * pICenter, double radius, std::int32_t numberOfPoints, double dwellTime,            \
       IPatternCircle** out))
// IPatternFactory2 names IPatternFactory as its base, so a pointer to it reaches every factory
// method plus this one. Its circle comes back as the same IPatternCircle type that CreateCircle
// makes, but it is given one radius and a point count in place of inner and outer radii and the
// two pitches.
BW_INTERFACE(IPatternFactory2, IPatternFactory, IPatternFactory2_MEMBERS);
