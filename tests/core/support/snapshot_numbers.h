// The numbers an object reads through its automation members, by path ("Rectangle.Left" reads Left of
// the object Rectangle returns): every number of its snapshot (not-a-number and infinities too), and
// booleans as 1 and 0.
#pragma once

#include "conformance/conformance_support.h"

#include <cstdlib>
#include <map>
#include <string>

namespace Norvane::testing {

inline std::map<std::string, double> ReadNumbers(IUnknown* object) {
    std::map<std::string, double> numbers;
    for (const auto& [path, text] : conformance::ReadSnapshot(object)) {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (text == "true" || text == "false")
            numbers[path] = text == "true";
        else if (!text.empty() && *end == '\0')
            numbers[path] = value;
    }
    return numbers;
}

} // namespace Norvane::testing
