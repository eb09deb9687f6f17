// Feeds arbitrary bytes to the stream file parser and plays what it accepts through the point writer. A
// malformed file must end in one of the format's refusals; anything else escaping, or a sanitizer report,
// is a fault.

#include "core/pattern_base.h"
#include "sources/stream_file_format.h"
#include "sources/stream_file_generator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

using namespace Norvane::Lumis::Scanning;

// Inputs are at most 64 KiB, so no accepted file holds more points than this.
constexpr std::uint64_t kMostPoints = 1u << 16;

void CheckAccepted(const StreamFileContents& contents) {
    for (const StreamPoint& point : contents.points)
        if (point.dwellCount < 1)
            std::abort();
    if (contents.repeatCount < 0 || contents.minDwell > contents.maxDwell)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CPattern pattern(ScanDeviceConfig{});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const StreamFileContents contents = ParseStreamFile({text, {}}, kMostPoints);
        CheckAccepted(contents);
        std::vector<PatternPoint> points(contents.points.size());
        WriteStreamPoints(points, pattern, contents, 2.5e-8);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
