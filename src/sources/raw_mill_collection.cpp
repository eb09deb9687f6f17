/*
 * Reads a client's sub-pattern collection through its COM interface. Every helper walks the
 * entries by index, fetches each one's list, value, offsets and repeat count into a
 * SubPatternView, and reads the points through PointBufferView. The loop time sums dwell ticks,
 * the box spans the offset points, and the copy duplicates each list's bytes into a new collection
 * that carries the same resolution and field of view. Entries are read anew on every call, so
 * nothing is kept between calls.
 */
#include "sources/raw_mill_collection.h"

#include "base/error_reporting.h"
#include "core/pattern_base.h"
#include "core/point_buffer_view.h"

#include <algorithm>
#include <cstring>

namespace Norvane::Lumis::Scanning {

namespace {

// One entry's properties read together; the point list is held by its own reference-counted
// pointer while its points are walked.
struct SubPatternView {
    CComPtr<IPatternPointList> list;
    std::int32_t value = 0;
    std::uint16_t offsetX = 0;
    std::uint16_t offsetY = 0;
    std::uint32_t repeatCount = 0;
};

std::int32_t CountOf(ISubPatternCollection* collection) {
    std::int32_t count = 0;
    CheckResult(collection->get_Count(&count));
    return count;
}

SubPatternView ReadSubPattern(ISubPatternCollection* collection, std::int32_t index) {
    CComPtr<ISubPattern> entry;
    CheckResult(collection->Item(index, &entry));
    SubPatternView view;
    CheckResult(entry->get_PointList(&view.list));
    CheckResult(entry->get_Value(&view.value));
    CheckResult(entry->get_OffsetX(&view.offsetX));
    CheckResult(entry->get_OffsetY(&view.offsetY));
    CheckResult(entry->get_RepeatCount(&view.repeatCount));
    return view;
}

// Summed in 64 bits so that a long list's ticks do not wrap.
std::uint64_t TickSum(IPatternPointList* list) {
    std::uint64_t ticks = 0;
    for (const PatternPoint& point : PointBufferView(list).Points())
        ticks += point.dwell;
    return ticks;
}

} // namespace

double CollectionLoopTime(ISubPatternCollection* collection) {
    double resolution = 0.0;
    CheckResult(collection->get_DwellTimeResolution(&resolution));
    double total = 0.0;
    for (std::int32_t i = 0, n = CountOf(collection); i < n; ++i) {
        const SubPatternView entry = ReadSubPattern(collection, i);
        // Example: 1000 ticks at a resolution of 2.5e-8 s, repeated 4 times, add 1e-4 s.
        total += entry.repeatCount * (static_cast<double>(TickSum(entry.list)) * resolution);
    }
    return total;
}

RectangleInt CollectionDacBox(ISubPatternCollection* collection) {
    // Starts inverted so the first point sets all four sides; x + 1 and y + 1 make right and
    // bottom one past. A lone point at (10, 20) with offsets (5, 0) gives (15, 20, 16, 21).
    RectangleInt box{65535, 65535, 0, 0};
    for (std::int32_t i = 0, n = CountOf(collection); i < n; ++i) {
        const SubPatternView entry = ReadSubPattern(collection, i);
        for (const PatternPoint& point : PointBufferView(entry.list).Points()) {
            // Summed in 32 bits and not clamped, so 65000 plus an offset of 1000 gives 66000.
            const std::int32_t x = point.x + entry.offsetX;
            const std::int32_t y = point.y + entry.offsetY;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    return box;
}

CComPtr<ISubPatternCollection> CopyCollection(ISubPatternCollection* collection) {
    CComPtr<ISubPatternCollection> copy = CreateSubPatternCollection();
    double resolution = 0.0;
    CheckResult(collection->get_DwellTimeResolution(&resolution));
    CheckResult(copy->put_DwellTimeResolution(resolution));
    CComPtr<IRectangleInt> field;
    CheckResult(collection->get_FieldOfView(&field));
    CheckResult(copy->put_FieldOfView(field));
    for (std::int32_t i = 0, n = CountOf(collection); i < n; ++i) {
        const SubPatternView entry = ReadSubPattern(collection, i);
        const std::span<const PatternPoint> points = PointBufferView(entry.list).Points();
        CComPtr<IPatternPointList> list = CreatePointList(static_cast<std::uint32_t>(points.size()));
        // An empty list copies nothing, so memcpy is never given the data pointer of an empty
        // span.
        if (!points.empty())
            std::memcpy(PointBufferView(list).Points().data(), points.data(), points.size_bytes());
        CheckResult(copy->Add(list, entry.value, entry.offsetX, entry.offsetY, entry.repeatCount));
    }
    return copy;
}

} // namespace Norvane::Lumis::Scanning
