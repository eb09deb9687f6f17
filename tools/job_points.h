// The job format's convenience key of a point list: "Points": [[x, y, dwell, flags], ...] gives the list
// exactly these points, in order (x, y and dwell 0 to 65535, flags 0 to 255). A point list has no member
// for its records, so the key is the way a job writes the points of a raw mill rendering.
#pragma once

#include "tools/job_json.h"

#include "platform/com_ptr.h"

#include <string>
#include <string_view>

namespace Norvane::Lumis::Scanning::Tool {

// Whether key is "Points" (in any case) on an object that is a point list.
bool IsPointRecordsKey(IUnknown* object, std::string_view key);

// Replaces the list's points by the records; a malformed record throws ToolError naming it by its JSON
// path and leaves the list as it was.
void ApplyPointRecords(IUnknown* object, const Json& records, const std::string& path);

} // namespace Norvane::Lumis::Scanning::Tool
