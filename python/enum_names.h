// The enumerators of the library's public enumerations by name, so that Python code may set an
// enumeration-typed member to "ScanType_Serpentine" as well as to 1.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Norvane::Lumis::Scanning::Python {

struct EnumeratorName {
    std::string_view name;
    std::int32_t value;
};

std::span<const EnumeratorName> EnumeratorNames();

// The value of the enumerator with exactly this name; empty when there is none.
std::optional<std::int32_t> EnumeratorValue(std::string_view name);

} // namespace Norvane::Lumis::Scanning::Python
