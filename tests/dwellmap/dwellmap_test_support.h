// Test helpers: new point lists and collections, lists filled with given records and their contents.
#pragma once

#include "dwellmap/pattern_point_list.h"
#include "dwellmap/sub_pattern_collection.h"

#include <beamweaver/dwellmap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

namespace dwellmap_test {

inline CComPtr<IPatternPointList> NewPointList() {
    return Norvane::CComObjectEx<Norvane::Dwellmap::CPatternPointList>::CreateInstance<IPatternPointList>();
}

inline CComPtr<ISubPatternCollection> NewCollection() {
    return Norvane::CComObjectEx<Norvane::Dwellmap::CSubPatternCollection>::CreateInstance<
        ISubPatternCollection>();
}

inline CComPtr<IPatternPointBuffer> BufferOf(IPatternPointList* list) {
    CComPtr<IPatternPointBuffer> buffer;
    EXPECT_EQ(list->GetPointBuffer(&buffer), S_OK);
    return buffer;
}

// Records [first, last) of a buffer; empty when GetRange refuses.
inline std::span<PatternPoint> RangeOf(IPatternPointBuffer* buffer, std::uint32_t first, std::uint32_t last) {
    PatternPoint* begin = nullptr;
    PatternPoint* end = nullptr;
    EXPECT_EQ(buffer->GetRange(first, last, &begin, &end), S_OK);
    return begin == nullptr ? std::span<PatternPoint>() : std::span<PatternPoint>(begin, end);
}

inline std::vector<PatternPoint> ContentsOf(IPatternPointList* list) {
    std::int32_t count = 0;
    EXPECT_EQ(list->GetCount(&count), S_OK);
    const auto points = RangeOf(BufferOf(list), 0, static_cast<std::uint32_t>(count));
    return {points.begin(), points.end()};
}

inline CComPtr<IPatternPointList> ListOf(const std::vector<PatternPoint>& points) {
    auto list = NewPointList();
    EXPECT_EQ(list->SetCount(static_cast<std::uint32_t>(points.size())), S_OK);
    std::ranges::copy(points, RangeOf(BufferOf(list), 0, static_cast<std::uint32_t>(points.size())).begin());
    return list;
}

// A record that differs from a cleared one in every field.
inline constexpr PatternPoint kWritten = MakePoint(1234, 4321, 77, PointFlag_Blank);

// A list of `count` records, all kWritten.
inline CComPtr<IPatternPointList> WrittenList(std::uint32_t count) {
    return ListOf(std::vector<PatternPoint>(count, kWritten));
}

// Exposing points at (100, 200) with the given dwell ticks.
inline std::vector<PatternPoint> PointsWithDwells(std::initializer_list<std::uint16_t> dwells) {
    std::vector<PatternPoint> points;
    for (std::uint16_t dwell : dwells)
        points.push_back(MakePoint(100, 200, dwell, PointFlag_Acquire));
    return points;
}

} // namespace dwellmap_test
