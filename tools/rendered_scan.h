// A rendering as plain values: what the summary, the point export and the preview read. The points are
// not copied: each sub pattern views its point list's own records, so writing a rendering of any size
// needs no memory beyond the rendering itself.
#pragma once

#include "platform/com_ptr.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Norvane::Lumis::Scanning::Tool {

// An integer rectangle in DAC units; left/top are the minima, right/bottom the maxima, all inclusive.
struct DacRectangle {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;

    friend bool operator==(const DacRectangle&, const DacRectangle&) = default;
};

struct RenderedSubPattern {
    std::uint16_t offsetX;
    std::uint16_t offsetY;
    std::uint32_t repeatCount;
    std::span<const PatternPoint> points; // valid while `storage` (or whatever else owns them) lives
    CComPtr<IPatternPointBuffer> storage; // pins the point list's records; null for points owned elsewhere
};

struct RenderedScan {
    double dwellTimeResolution; // seconds per dwell tick
    DacRectangle fieldOfView;
    std::uint32_t gatePulseIdleTicks;
    std::uint32_t acquisitionUpdatePoints;
    std::int32_t scanSynchronizationSource;
    // Whether the scan device may move between sub patterns, and blanks the beam there; a raster's scan
    // definition has neither.
    std::optional<bool> allowSubPatternNavigation;
    std::optional<bool> blankBeamBetweenSubPatterns;
    std::vector<RenderedSubPattern> subPatterns; // in playing order
};

// Points over all sub patterns, each list counted once (repeats not multiplied in).
std::uint64_t PointCount(const RenderedScan& scan);

} // namespace Norvane::Lumis::Scanning::Tool
