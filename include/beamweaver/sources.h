// Imported point sources: a stream file read from disk, and raw mill points the client supplies in DAC units.
#pragma once

#include <beamweaver/comtypes.h>
#include <beamweaver/dwellmap.h>
#include <beamweaver/identifiers.h>
#include <beamweaver/pattern.h>

// Points read from a text file: a header "s[bits][,<n>ns][,dac]", a repeat count line, a point count line,
// then one "dwell x y [beamOn]" line per point. Load replaces the points, or fails and keeps the old ones;
// fileName is the last file loaded successfully (null before any).
#define IPatternStreamFile_MEMBERS(X)                                                                        \
    X(METHOD, Load, (BSTR fileName))                                                                         \
    X(GET, BSTR, fileName)                                                                                   \
    X(PROP, ITransformationMatrix2D*, TransformationMatrix)
BW_INTERFACE(IPatternStreamFile, IPatternShape, IPatternStreamFile_MEMBERS);

// A sub-pattern collection the client filled itself, played as it is. Pattern is the client's collection,
// held by reference: later changes to its points show in every rendering, also in those handed out.
#define IPatternRawMillPoints_MEMBERS(X)                                                                     \
    X(PROP, ISubPatternCollection*, Pattern)                                                                 \
    X(PROP, VARIANT_BOOL, AllowSubPatternNavigation)                                                         \
    X(PROP, VARIANT_BOOL, BlankBeamBetweenSubPatterns)
BW_INTERFACE(IPatternRawMillPoints, IPattern, IPatternRawMillPoints_MEMBERS);
