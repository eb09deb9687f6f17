// Shared pieces of the program's tests: a scratch directory, file text, a small line job.
#pragma once

#include "common/temporary_directory.h"
#include "tools/job_json.h"
#include "tools/tool_error.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ToolTest {

using Norvane::Lumis::Scanning::Tool::Json;

using Norvane::testing::ReadText;
using Norvane::testing::TemporaryDirectory;

// The message of the ToolError the action throws, or "no error".
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Norvane::Lumis::Scanning::Tool::ToolError& error) {
        return error.what();
    }
    return "no error";
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A horizontal line from (0.25, 0.5) to (0.75, 0.5) with pitch 0.125: 0.5 / 0.125 = 4 pitches, so 5 pattern
// points in exact binary fractions; with the default rendering properties one pre-blanking, one asymmetry
// and one post-blanking point frame them: 8 points.
inline Json SmallLineJob() {
    return Json::parse(R"({"class": "PatternLine", "Begin": [0.25, 0.5], "End": [0.75, 0.5], "Pitch": 0.125,
                           "BeginDwellTime": 1e-6, "EndDwellTime": 1e-6})");
}

} // namespace ToolTest
