/*
 * A job's "Points" array of [x, y, dwell, flags] records becomes a point list's records. Every
 * record is checked and converted first. Only then is the list given the new count, its point
 * buffer fetched, the range of all records taken, and the points copied in. A failing HRESULT at
 * any step throws, naming the key's path.
 */
#include "tools/job_points.h"

#include "tools/tool_error.h"

#include <beamweaver/dwellmap.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

constexpr const char* kRecordShape =
    "expected [x, y, dwell, flags]: x, y and dwell 0 to 65535, flags 0 to 255";

// Negative integers and floats fail is_number_unsigned. For example, 70000 fails a field bounded
// by 65535, and 255 passes the flags bound.
bool FieldFits(const Json& field, std::uint64_t most) {
    return field.is_number_unsigned() && field.get<std::uint64_t>() <= most;
}

PatternPoint ReadRecord(const Json& record, const std::string& path) {
    // Every field is bounded before the narrowing get calls, so no value is truncated.
    if (!record.is_array() || record.size() != 4 || !FieldFits(record[0], 65535) ||
        !FieldFits(record[1], 65535) || !FieldFits(record[2], 65535) || !FieldFits(record[3], 255))
        throw ToolError(path + ": " + kRecordShape);
    return MakePoint(record[0].get<std::uint16_t>(), record[1].get<std::uint16_t>(),
                     record[2].get<std::uint16_t>(), record[3].get<std::uint8_t>());
}

void Check(HRESULT hr, const std::string& path) {
    if (FAILED(hr))
        throw ToolError(path + ": " + DescribeFailure("", hr, "writing the points failed"));
}

} // namespace

bool IsPointRecordsKey(IUnknown* object, std::string_view key) {
    // Only the key is lowered before comparing it with the lowercase literal, so "Points" and
    // "POINTS" both match. The size test comes first because std::equal reads as many literal
    // characters as the key has.
    if (key.size() != 6 || !std::equal(key.begin(), key.end(), "points", [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        }))
        return false;
    // A "points" key on an object that is not a point list returns false and is applied as an
    // ordinary member.
    return static_cast<bool>(QueryAs<IPatternPointList>(object));
}

void ApplyPointRecords(IUnknown* object, const Json& records, const std::string& path) {
    if (!records.is_array())
        throw ToolError(path + ": expected an array of [x, y, dwell, flags] records");
    // All records are read before the list is touched, so a malformed record throws while the list
    // still holds its old points.
    std::vector<PatternPoint> points;
    points.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        points.push_back(ReadRecord(records[i], path + "[" + std::to_string(i) + "]"));
    CComPtr<IPatternPointList> list = QueryAs<IPatternPointList>(object);
    const auto count = static_cast<std::uint32_t>(points.size());
    // The count is set before the buffer and range are requested, and the copy writes exactly
    // count points from begin.
    Check(list->SetCount(count), path);
    CComPtr<IPatternPointBuffer> buffer;
    Check(list->GetPointBuffer(&buffer), path);
    PatternPoint* begin = nullptr;
    PatternPoint* end = nullptr;
    Check(buffer->GetRange(0, count, &begin, &end), path);
    std::copy(points.begin(), points.end(), begin);
}

} // namespace Norvane::Lumis::Scanning::Tool
