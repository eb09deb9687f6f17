// Reading job files: JSON text into a document that keeps its keys in file order, so properties are
// applied in the order the file gives them.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Norvane::Lumis::Scanning::Tool {

using Json = nlohmann::ordered_json;

// Objects and arrays open at once, the job object itself included.
inline constexpr std::size_t kMaxJobNesting = 64;
// The largest job file read, in bytes.
inline constexpr std::uint64_t kMaxJobFileBytes = std::uint64_t{64} << 20;

// Parses a job in time linear in its length. A job is one JSON object; a key given twice in one object,
// also in another case ("pitch" and "PITCH", since members are found without regard to case), is
// refused rather than letting the later value win unseen, and so is nesting deeper than
// kMaxJobNesting. Failures throw ToolError naming source ("job.json: malformed JSON: ...").
Json ParseJob(std::string_view text, const std::string& source);

// Reads and parses a job file; an unreadable file or one larger than kMaxJobFileBytes throws ToolError
// naming the path.
Json ReadJobFile(const std::string& path);

} // namespace Norvane::Lumis::Scanning::Tool
