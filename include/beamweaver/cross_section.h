// The cross sections: staircase and wedge-shaped cuts that render as collections of rectangles or lines.
#pragma once

#include <beamweaver/comtypes.h>
#include <beamweaver/dwellmap.h>
#include <beamweaver/identifiers.h>
#include <beamweaver/pattern.h>

// A staircase: Rectangle (relative) cut into SectionCount (1 to 65536) equal sections along the frame
// direction; section i is the rectangle shortened by i sections from the edge FrameScanDirection names
// (0: top or left, 1: bottom or right), so the far end gets SectionCount passes and the near end one.
// LineScanOrientation 0 stacks the sections along Y, 1 along X. GetEffectiveLoopTime is the mean time of
// one section, blanking included.
#define IPatternRegularCrossSection_MEMBERS(X)                                                               \
    X(PROP, IRectangleFloat*, Rectangle)                                                                     \
    X(PROP, double, DwellTime)                                                                               \
    X(PROP, double, PitchX)                                                                                  \
    X(PROP, double, PitchY)                                                                                  \
    X(PROP, std::int32_t, SectionCount)                                                                      \
    X(PROP, ScanOrientation, LineScanOrientation)                                                            \
    X(PROP, ScanDirection, FrameScanDirection)                                                               \
    X(PROP, ScanType, ScanType)                                                                              \
    X(PROP, ITransformationMatrix2D*, TransformationMatrix)                                                  \
    X(METHOD, GetEffectiveLoopTime, (double* loopTime))
BW_INTERFACE(IPatternRegularCrossSection, IPatternShape, IPatternRegularCrossSection_MEMBERS);

// A wedge: Rectangle (relative) cut into parallel lines PitchY apart (PitchX for LineScanOrientation 1),
// each scanned a number of times that grows linearly from the first line to the last so that the mean is
// PassCount and the last line gets ScanRatio times the passes of the first. ScanType 1 scans every line
// there and back (half the passes, each a double pass). BlankBeamBetweenLines is handed to the scan
// definition. GetEffectiveLoopTime is the mean time of one line.
#define IPatternMultiPassCrossSection_MEMBERS(X)                                                             \
    X(PROP, IRectangleFloat*, Rectangle)                                                                     \
    X(PROP, double, DwellTime)                                                                               \
    X(PROP, double, PitchX)                                                                                  \
    X(PROP, double, PitchY)                                                                                  \
    X(PROP, std::int32_t, PassCount)                                                                         \
    X(PROP, double, ScanRatio)                                                                               \
    X(PROP, ScanDirection, FrameScanDirection)                                                               \
    X(PROP, ScanOrientation, LineScanOrientation)                                                            \
    X(PROP, ScanType, ScanType)                                                                              \
    X(PROP, VARIANT_BOOL, BlankBeamBetweenLines)                                                             \
    X(PROP, ITransformationMatrix2D*, TransformationMatrix)                                                  \
    X(METHOD, GetEffectiveLoopTime, (double* loopTime))
BW_INTERFACE(IPatternMultiPassCrossSection, IPatternShape, IPatternMultiPassCrossSection_MEMBERS);
