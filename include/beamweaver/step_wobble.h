// The step and wobble patterns: fixed-geometry scans that sample the deflection in time, and the axis
// objects of the wobble.
#pragma once

#include <beamweaver/comtypes.h>
#include <beamweaver/dwellmap.h>
#include <beamweaver/identifiers.h>
#include <beamweaver/pattern.h>

// Two lines over the diagonal of the DAC square 16384..49152, one point per 25 ns (at least 1000 points):
// X ramps from corner to corner while Y jumps between its extremes Delay (s) before the middle of the
// line. LineTime (s, > 0) is the time of one line.
#define IPatternStep_MEMBERS(X)                                                                              \
    X(PROP, double, LineTime)                                                                                \
    X(PROP, double, Delay)
BW_INTERFACE(IPatternStep, IPattern, IPatternStep_MEMBERS);

// One axis of a wobble: v(t) = sin(2 pi Frequency t + Phase) * Amplitude + 0.5, relative to the field.
// Amplitude in relative units, Frequency in Hz, Phase in radians; any value is stored.
#define IWobbleAxis_MEMBERS(X)                                                                               \
    X(PROP, double, Amplitude)                                                                               \
    X(PROP, double, Frequency)                                                                               \
    X(PROP, double, Phase)
BW_INTERFACE(IWobbleAxis, IDispatch, IWobbleAxis_MEMBERS);

// Count samples (>= 1) of the two axes, DwellTime (s, > 0) apart, over the whole DAC field. X and Y hand
// out the pattern's own axis objects: setting their values changes the pattern. (The list's parameter is
// M, since X names a member.)
#define IPatternWobble_MEMBERS(M)                                                                            \
    M(PROP, double, DwellTime)                                                                               \
    M(PROP, std::int32_t, Count)                                                                             \
    M(GET, IWobbleAxis*, X)                                                                                  \
    M(GET, IWobbleAxis*, Y)
BW_INTERFACE(IPatternWobble, IPattern, IPatternWobble_MEMBERS);
