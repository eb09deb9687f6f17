// The image-acquisition rasters: the raster scan, the EELS raster and the SQT raster. Each renders
// one or two line templates placed once per image line, wrapped in a raster scan definition.
#pragma once

#include <beamweaver/comtypes.h>
#include <beamweaver/dwellmap.h>
#include <beamweaver/identifiers.h>
#include <beamweaver/pattern.h>
#include <beamweaver/rendering.h>
#include <beamweaver/strategies.h>

// Which external marker the scan device gets: none, one per pixel, per line or per frame.
enum ScanSynchronizationType : std::int32_t {
    ScanSynchronization_None = 0,
    ScanSynchronization_Pixel = 1,
    ScanSynchronization_Line = 2,
    ScanSynchronization_Frame = 3,
};

// An image of ImageSize pixels of which SelectedArea (relative, 0..1) is scanned line by line with
// DwellTime (s) per pixel. LineInterlace is the line step within one pass, LineIntegrate the repeat
// count of every line. GetLineTime is the time of one line with its sync, pre-scan and flyback points.
#define IRasterScan_MEMBERS(X)                                                                               \
    X(PROP, IRasterRenderingProperties*, RenderingProperties)                                                \
    X(PROP, ISize2DInt*, ImageSize)                                                                          \
    X(PROP, IRectangleFloat*, SelectedArea)                                                                  \
    X(PROP, double, DwellTime)                                                                               \
    X(PROP, IScanStrategyRaster*, ScanStrategy)                                                              \
    X(PROP, std::int32_t, LineInterlace)                                                                     \
    X(PROP, std::int32_t, LineIntegrate)                                                                     \
    X(PROP, ScanSynchronizationType, ScanSynchronization)                                                    \
    X(METHOD, GetLineTime, (double* lineTime))
BW_INTERFACE(IRasterScan, IPattern, IRasterScan_MEMBERS);

// A spectrum per pixel: every pixel of SelectedArea carries the sync marker. ScanAlignmentsX/Y give the
// DAC span of the field of view; AcqEnableWhileWaiting false ends each pixel with a one-tick sync point.
#define IEelsRaster_MEMBERS(X)                                                                               \
    X(PROP, IScanAlignments*, ScanAlignmentsX)                                                               \
    X(PROP, IScanAlignments*, ScanAlignmentsY)                                                               \
    X(PROP, ISize2DInt*, ImageSize)                                                                          \
    X(PROP, IRectangleFloat*, SelectedArea)                                                                  \
    X(PROP, double, DwellTime)                                                                               \
    X(PROP, double, GatePulseIdleTime)                                                                       \
    X(PROP, VARIANT_BOOL, AcqEnableWhileWaiting)
BW_INTERFACE(IEelsRaster, IPattern, IEelsRaster_MEMBERS);

// A full-image raster over the fixed span 16384..49152 with one tick (DwellTime) per point. Sync,
// PreScan and Flyback are fractions of the image width.
#define ISqtRaster_MEMBERS(X)                                                                                \
    X(PROP, ISize2DInt*, ImageSize)                                                                          \
    X(PROP, double, DwellTime)                                                                               \
    X(PROP, double, Sync)                                                                                    \
    X(PROP, double, PreScan)                                                                                 \
    X(PROP, double, Flyback)
BW_INTERFACE(ISqtRaster, IPattern, ISqtRaster_MEMBERS);
