// The spot pattern and the spot lists: patterns that hold the beam on positions for a time.
#pragma once

#include <beamweaver/comtypes.h>
#include <beamweaver/dwellmap.h>
#include <beamweaver/identifiers.h>
#include <beamweaver/pattern.h>

// One position (relative coordinates, not range-checked) exposed with DwellTime (seconds) per point, the
// point repeated often enough to fill one AcquisitionUpdateInterval.
#define IPatternSpot_MEMBERS(X)                                                                              \
    X(PROP, ICoordinateFloat*, Position)                                                                     \
    X(PROP, double, DwellTime)
BW_INTERFACE(IPatternSpot, IPatternShape, IPatternSpot_MEMBERS);

// A position with its own dwell time (seconds, > 0), as a second spot list holds it.
#define IPatternSpotListItem_MEMBERS(X)                                                                      \
    X(PROP, ICoordinateFloat*, Position)                                                                     \
    X(PROP, double, DwellTime)
BW_INTERFACE(IPatternSpotListItem, IDispatch, IPatternSpotListItem_MEMBERS);

// Positions visited in insertion order, each for DwellTime split into SamplesPerPosition equal samples.
// _NewEnum enumerates the positions as coordinate objects; Item is 0-based.
#define IPatternSpotList_MEMBERS(X)                                                                          \
    X(GET, IUnknown*, _NewEnum)                                                                              \
    X(METHOD, Item, (std::int32_t index, ICoordinateFloat * *item))                                          \
    X(GET, std::int32_t, Count)                                                                              \
    X(METHOD, Add, (ICoordinateFloat * position))                                                            \
    X(METHOD, Clear, ())                                                                                     \
    X(PROP, double, DwellTime)                                                                               \
    X(PROP, std::int32_t, SamplesPerPosition)
BW_INTERFACE(IPatternSpotList, IPatternShape, IPatternSpotList_MEMBERS);

// Items visited in insertion order, each for its own dwell time split into SamplesPerPosition samples.
// _NewEnum enumerates the items as item objects; Item is 0-based.
#define IPatternSpotList2_MEMBERS(X)                                                                         \
    X(GET, IUnknown*, _NewEnum)                                                                              \
    X(METHOD, Item, (std::int32_t index, IPatternSpotListItem * *item))                                      \
    X(GET, std::int32_t, Count)                                                                              \
    X(METHOD, Add, (IPatternSpotListItem * item))                                                            \
    X(METHOD, AddItem, (ICoordinateFloat * position, double dwellTime))                                      \
    X(METHOD, Clear, ())                                                                                     \
    X(PROP, std::int32_t, SamplesPerPosition)
BW_INTERFACE(IPatternSpotList2, IPatternShape, IPatternSpotList2_MEMBERS);
