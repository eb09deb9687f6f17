// The stream file format, parsed from text already in memory. Plain values only: no COM, no locks.
//
//   s[bits][,<n>ns][,dac]      header: coordinate bits (absent or 0: 12), dwell unit n ns (absent: 100 ns,
//                              "ns" alone: 0), "dac" for coordinates in DAC units; only white space after
//   <repeat>                   times the points are played per rendering, 0 or more
//   <count>                    expected number of point lines; only sizes the first reservation
//   <dwell> <x> <y> [<beamOn>] one line per point: dwell in units (>= 1), coordinates, beam on (default 1;
//                              0 blanks the point)
//
// Lines end at a line feed; a carriage return is white space like a blank or a tab. White-space-only lines
// after the last point line are ignored; anywhere else a line that is not a point line is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace Norvane::Lumis::Scanning {

// One point line. dwellCount >= 1; x and y as written (scaled values or DAC units, not range-checked).
struct StreamPoint {
    std::int32_t dwellCount;
    std::int32_t x;
    std::int32_t y;
    bool blanked;
};

struct StreamFileHeader {
    std::uint32_t bitDepth = 16;
    double dwellUnit = 1e-4; // seconds per dwell count
    bool dac = false;
};

struct StreamFileContents {
    StreamFileHeader header;
    std::int32_t repeatCount = 1;
    std::vector<StreamPoint> points;
    // Over the points, in seconds (dwell count x dwell unit); all 0 without points.
    double minDwell = 0.0;
    double maxDwell = 0.0;
    double totalDwell = 0.0;
};

// The text of a file being parsed, and what may be dropped from memory once it is parsed.
struct StreamFileText {
    std::string_view text;
    // Called now and then with the number of leading bytes that will not be read again; may be empty.
    std::function<void(std::size_t)> released;
};

// Parses a whole stream file. Refusals throw std::invalid_argument with the format's messages:
// "Invalid stream file" for a malformed header, repeat or count line, a malformed point line or a bit depth
// of 0 modulo 32 without dac (its scale would divide by zero); "Invalid stream file: more than <maxPoints>
// points" for a file a rendering could not hold;
// "Invalid stream file: invalid dwell time." for a dwell count below 1; "Invalid stream file. Blanking
// signal frequency too high." when beam-on runs were closed at least twice and one of them lasted under
// 5 us. The first reservation holds at most one point per 6 bytes of text, whatever the count line claims.
StreamFileContents ParseStreamFile(const StreamFileText& file, std::uint64_t maxPoints);

// 1 / (2^(bits mod 32) - 1): the relative size of one coordinate step of a scaled file.
double StreamFileScale(std::uint32_t bitDepth);

} // namespace Norvane::Lumis::Scanning
