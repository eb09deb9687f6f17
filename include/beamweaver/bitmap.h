// The bitmap file pattern: an image file milled pixel by pixel, each marked pixel one point.
#pragma once

#include <beamweaver/comtypes.h>
#include <beamweaver/imaging.h>
#include <beamweaver/pattern.h>
#include <beamweaver/strategies.h>

// Load decodes the file through the image reader; only images of 24 bits per pixel in B, G, R order
// are taken, each pixel's byte 0 a gray level (0 gives MinDwellTime, 255 MaxDwellTime, seconds), byte 1
// the beam state (0 blanked) and byte 2 its presence (0: no point). The image is scaled onto Rectangle
// (relative coordinates) and scanned in the order ScanStrategy gives. fileName is the name of the last
// successful Load; ImageSize the loaded image's width and height (0, 0 before any).
#define IPatternBitmapFile_MEMBERS(X)                                                                        \
    X(METHOD, Load, (BSTR fileName))                                                                         \
    X(GET, BSTR, fileName)                                                                                   \
    X(GET, ISize2DInt*, ImageSize)                                                                           \
    X(PROP, IRectangleFloat*, Rectangle)                                                                     \
    X(PROP, double, MinDwellTime)                                                                            \
    X(PROP, double, MaxDwellTime)                                                                            \
    X(PROP, IScanStrategyRaster*, ScanStrategy)                                                              \
    X(PROP, ITransformationMatrix2D*, TransformationMatrix)
BW_INTERFACE(IPatternBitmapFile, IPatternShape, IPatternBitmapFile_MEMBERS);
