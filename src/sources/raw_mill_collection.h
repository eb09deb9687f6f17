// What the raw mill points pattern reads from a client's sub-pattern collection: the time it plays, the
// DAC box of its points, and a copy that an exclusion zone may cut without touching the client's lists.
// A failing call into the collection or its lists throws its HRESULT.
#pragma once

#include "base/geometry_values.h"
#include "platform/com_ptr.h"

#include <beamweaver/dwellmap.h>

namespace Norvane::Lumis::Scanning {

// The sum over the sub patterns of RepeatCount x (the sub pattern's dwell ticks x DwellTimeResolution);
// offsets and flags do not enter, blanked points count like the others. 0 without sub patterns.
double CollectionLoopTime(ISubPatternCollection* collection);

// (left, top, right, bottom) of every point moved by its sub pattern's offsets, right and bottom one past
// the largest coordinate; (65535, 65535, 0, 0) without points.
RectangleInt CollectionDacBox(ISubPatternCollection* collection);

// A new collection with a copy of every sub pattern's list and the same values, offsets, repeat counts,
// dwell time resolution and field of view.
CComPtr<ISubPatternCollection> CopyCollection(ISubPatternCollection* collection);

} // namespace Norvane::Lumis::Scanning
