// Rendering several shape patterns as one scan: the element that holds one member pattern with its repeat
// count, and the collection of elements.
#pragma once

#include <beamweaver/comtypes.h>
#include <beamweaver/identifiers.h>
#include <beamweaver/pattern.h>

// One member of a collection: a shape pattern held by reference (never copied) and how many times its
// sub patterns are played (at least 1, starting at 1). Pattern must be cloneable.
#define IBeamweaver_MEMBERS(X)                                                                               \
    X(PROP, IPatternShape*, Pattern)                                                                         \
    X(PROP, std::int32_t, RepeatCount)
BW_INTERFACE(IBeamweaver, IDispatch, IBeamweaver_MEMBERS);

// Elements rendered one after the other into one output, in array order; the same element may appear
// more than once. Add hands the collection's member zone to the element's pattern, so members marked as
// exclusions cut their area out of the others. Item and Remove are 0-based; GetIndex finds the first
// entry that is the same interface pointer.
#define IBeamweaverCollection_MEMBERS(X)                                                                     \
    X(GET, IUnknown*, _NewEnum)                                                                              \
    X(METHOD, Item, (std::int32_t index, IBeamweaver * *item))                                               \
    X(GET, std::int32_t, Count)                                                                              \
    X(METHOD, Add, (IBeamweaver * element))                                                                  \
    X(METHOD, Remove, (std::int32_t index))                                                                  \
    X(METHOD, Clear, ())                                                                                     \
    X(METHOD, GetIndex, (IBeamweaver * element, std::int32_t * index))
BW_INTERFACE(IBeamweaverCollection, IPatternShape, IBeamweaverCollection_MEMBERS);
