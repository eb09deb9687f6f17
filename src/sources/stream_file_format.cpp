/*
 * Parses a stream file's text in one forward pass: a header line starting with 's', a repeat count
 * line, a point count line, then one point per line as dwell, x, y and an optional beam-on value.
 * Parser keeps a cursor over the text and fills StreamFileContents as it goes, tracking the
 * minimum, maximum and total dwell and the beam-on runs. When a released callback is set, it
 * reports after each 16 MiB how far it has read. Malformed text throws invalid_argument; the
 * claimed point count only sizes the reservation and does not limit how many points are read.
 * StreamFileScale gives the step size for a bit depth.
 */
#include "sources/stream_file_format.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Norvane::Lumis::Scanning {

namespace {

constexpr const char* kInvalid = "Invalid stream file";
constexpr const char* kInvalidDwell = "Invalid stream file: invalid dwell time.";
constexpr const char* kBlankingTooFast = "Invalid stream file. Blanking signal frequency too high.";
// A beam-on run shorter than this, once closed, is a blanking pulse the blanker cannot follow.
constexpr double kShortestBeamOnRun = 5e-6;
// The shortest point line, "1 0 0" and its line feed.
constexpr std::size_t kShortestPointLine = 6;
// How much parsed text is handed back at a time.
constexpr std::size_t kReleaseStep = std::size_t{16} << 20;

[[noreturn]] void Refuse(const char* message) {
    throw std::invalid_argument(message);
}

// Matches the C isspace set without depending on the locale or on whether char is signed.
constexpr bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// White space within a line: everything IsSpace takes except the line feed that ends it.
constexpr bool IsBlank(char c) {
    return c != '\n' && IsSpace(c);
}

const char* SkipBlanks(const char* p, const char* end) {
    while (p != end && IsBlank(*p))
        ++p;
    return p;
}

// A last line without a line feed ends at end.
const char* LineEnd(const char* p, const char* end) {
    if (p == end)
        return end;
    const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

// A decimal integer with an optional sign at p; false (p unchanged) when there is none or it overflows T.
template <class T> bool ReadInteger(const char*& p, const char* end, T& value) {
    const char* digits = p;
    // from_chars takes '-' but not '+', so a single '+' is skipped here; "+12" reads 12, while
    // "+-3" and a lone "+" read nothing.
    if (digits != end && *digits == '+' && digits + 1 != end && *(digits + 1) != '-')
        ++digits;
    // An overflow gives result_out_of_range, which leaves p unchanged.
    const auto [next, error] = std::from_chars(digits, end, value);
    if (error != std::errc())
        return false;
    p = next;
    return true;
}

// Digits only, no sign; false when there are none or they overflow.
bool ReadDigits(const char*& p, const char* end, std::uint32_t& value) {
    // Requiring a digit first refuses a sign of either kind.
    if (p == end || *p < '0' || *p > '9')
        return false;
    const auto [next, error] = std::from_chars(p, end, value);
    if (error != std::errc())
        return false;
    p = next;
    return true;
}

bool StartsWith(const char* p, const char* end, std::string_view word) {
    return static_cast<std::size_t>(end - p) >= word.size() && std::string_view(p, word.size()) == word;
}

bool Consume(const char*& p, const char* end, std::string_view word) {
    if (!StartsWith(p, end, word))
        return false;
    p += word.size();
    return true;
}

class Parser {
  public:
    Parser(const StreamFileText& file, std::uint64_t maxPoints)
        : file_(file), begin_(file.text.data()), p_(begin_), end_(begin_ + file.text.size()),
          maxPoints_(maxPoints) {}

    StreamFileContents Parse() {
        // Each reader advances p_ past its own line, so the four steps must run in this order.
        ParseHeader();
        contents_.repeatCount = ReadRepeatCount(NextLine());
        Reserve(ReadPointCount(NextLine()));
        ParsePoints();
        return std::move(contents_);
    }

  private:
    void ParseHeader() {
        // Leading white space, blank lines included, is skipped before the header.
        while (p_ != end_ && IsSpace(*p_))
            ++p_;
        const char* lineEnd = LineEnd(p_, end_);
        const char* p = p_;
        if (p == lineEnd || (*p != 's' && *p != 'S'))
            Refuse(kInvalid);
        ++p;
        StreamFileHeader& header = contents_.header;
        std::uint32_t bits = 0;
        // A missing or zero bit depth means 12: "s" and "s0" give 12, and "s16" gives 16.
        header.bitDepth = ReadDigits(p, lineEnd, bits) && bits != 0 ? bits : 12;
        header.dwellUnit = 1e-7;
        // ",dac" right after the bits is the dac flag, not a dwell field; ",25ns" gives a unit of
        // 2.5e-8 s.
        if (p != lineEnd && *p == ',' && !StartsWith(p, lineEnd, ",dac")) {
            ++p;
            std::uint32_t nanoseconds = 0;
            // Digits that overflow 32 bits refuse the header.
            if (p != lineEnd && *p >= '0' && *p <= '9' && !ReadDigits(p, lineEnd, nanoseconds))
                Refuse(kInvalid);
            if (!Consume(p, lineEnd, "ns"))
                Refuse(kInvalid);
            header.dwellUnit = nanoseconds * 1e-9;
        }
        // ",dac" may follow either the bits or the ns field, and only blanks may come after it.
        header.dac = Consume(p, lineEnd, ",dac");
        if (SkipBlanks(p, lineEnd) != lineEnd)
            Refuse(kInvalid);
        // StreamFileScale takes the depth modulo 32, and 32 would leave 2^0 - 1 = 0 in its
        // denominator; "s32" is refused and "s32,dac" passes.
        if (!header.dac && header.bitDepth % 32 == 0)
            Refuse(kInvalid);
        p_ = lineEnd == end_ ? end_ : lineEnd + 1;
    }

    // The next line without its line feed; a missing line is refused.
    std::string_view NextLine() {
        if (p_ == end_)
            Refuse(kInvalid);
        const char* lineEnd = LineEnd(p_, end_);
        const std::string_view line(p_, static_cast<std::size_t>(lineEnd - p_));
        p_ = lineEnd == end_ ? end_ : lineEnd + 1;
        return line;
    }

    // Only the leading integer is read, so trailing text on the line is ignored; 0 is allowed.
    static std::int32_t ReadRepeatCount(std::string_view line) {
        const char* p = SkipBlanks(line.data(), line.data() + line.size());
        std::int32_t value = 0;
        // A negative count would play as billions of repeats.
        if (!ReadInteger(p, line.data() + line.size(), value) || value < 0)
            Refuse(kInvalid);
        return value;
    }

    static std::uint32_t ReadPointCount(std::string_view line) {
        const char* p = SkipBlanks(line.data(), line.data() + line.size());
        // One '+' may stand before the digits; a '-' is refused.
        if (p != line.data() + line.size() && *p == '+')
            ++p;
        std::uint32_t value = 0;
        if (!ReadDigits(p, line.data() + line.size(), value))
            Refuse(kInvalid);
        return value;
    }

    void Reserve(std::uint32_t claimed) {
        // The remaining text bounds the reservation, so a claimed count in the billions reserves
        // only what could fit. 600 bytes left give (600 + 1) / 6 = 100, and the + 1 allows for a
        // last line without a line feed.
        const std::uint64_t fits = (static_cast<std::uint64_t>(end_ - p_) + 1) / kShortestPointLine;
        contents_.points.reserve(
            static_cast<std::size_t>(std::min({std::uint64_t{claimed}, fits, maxPoints_})));
    }

    void ParsePoints() {
        // Trailing white space is trimmed first, so blank lines at the end are not read as failed
        // point lines.
        const char* last = end_;
        while (last != p_ && IsSpace(*(last - 1)))
            --last;
        // Starting values let the first point set both bounds; an empty list resets them to 0 at
        // the end.
        contents_.minDwell = 1e10;
        contents_.maxDwell = -1.0;
        bool complete = true;
        std::size_t releasedUpTo = static_cast<std::size_t>(p_ - begin_);
        while (p_ < last) {
            const char* lineEnd = LineEnd(p_, last);
            // The first unreadable line stops parsing; the blanking check then runs before this
            // failure is raised, so its message takes precedence.
            if (!ParsePointLine(lineEnd)) {
                complete = false;
                break;
            }
            p_ = lineEnd == last ? last : lineEnd + 1;
            // Reports at most once per kReleaseStep bytes, and only when a callback is set.
            if (file_.released && static_cast<std::size_t>(p_ - begin_) - releasedUpTo >= kReleaseStep) {
                releasedUpTo = static_cast<std::size_t>(p_ - begin_);
                file_.released(releasedUpTo);
            }
        }
        // Needs at least two closed runs, one of them short; a run still open at the end is never
        // counted.
        if (closedRuns_ >= 2 && shortRunSeen_)
            Refuse(kBlankingTooFast);
        if (!complete)
            Refuse(kInvalid);
        if (contents_.points.empty()) {
            contents_.minDwell = 0.0;
            contents_.maxDwell = 0.0;
        }
    }

    // Dwell, x and y must read; a beam-on value that does not read is 1. The rest of the line is ignored.
    bool ParsePointLine(const char* lineEnd) {
        StreamPoint point{};
        const char* p = SkipBlanks(p_, lineEnd);
        if (!ReadInteger(p, lineEnd, point.dwellCount))
            return false;
        p = SkipBlanks(p, lineEnd);
        if (!ReadInteger(p, lineEnd, point.x))
            return false;
        p = SkipBlanks(p, lineEnd);
        if (!ReadInteger(p, lineEnd, point.y))
            return false;
        p = SkipBlanks(p, lineEnd);
        std::int32_t beamOn = 1;
        if (!ReadInteger(p, lineEnd, beamOn))
            beamOn = 1;
        // Checked after the line reads, so "0 5 5" or a negative dwell is refused as an invalid
        // dwell rather than as an unreadable line.
        if (point.dwellCount < 1)
            Refuse(kInvalidDwell);
        // Checked before the push, so exactly maxPoints points are accepted.
        if (contents_.points.size() >= maxPoints_)
            throw std::invalid_argument("Invalid stream file: more than " + std::to_string(maxPoints_) +
                                        " points");
        // Only 0 blanks the point; a value such as 2 keeps the beam on but still closes a run in
        // TrackBlanking.
        point.blanked = beamOn == 0;
        contents_.points.push_back(point);
        // 250 counts at a unit of 1e-7 s give 2.5e-5 s.
        const double dwell = point.dwellCount * contents_.header.dwellUnit;
        contents_.minDwell = std::min(contents_.minDwell, dwell);
        contents_.maxDwell = std::max(contents_.maxDwell, dwell);
        contents_.totalDwell += dwell;
        TrackBlanking(beamOn, dwell);
        return true;
    }

    // A run of beam-on points is closed by the first point whose beam-on value is not 1.
    void TrackBlanking(std::int32_t beamOn, double dwell) {
        if (beamOn == 1) {
            runTime_ += dwell;
            runOpen_ = true;
        } else if (runOpen_) {
            ++closedRuns_;
            // Run time is judged at close: three points of 1e-6 s total 3e-6 s, which is below
            // 5e-6 and marks a short run.
            shortRunSeen_ = shortRunSeen_ || runTime_ < kShortestBeamOnRun;
            runTime_ = 0.0;
            runOpen_ = false;
        }
    }

    const StreamFileText& file_;
    const char* begin_;
    const char* p_;
    const char* end_;
    std::uint64_t maxPoints_;
    StreamFileContents contents_;
    double runTime_ = 0.0;
    bool runOpen_ = false;
    std::uint64_t closedRuns_ = 0;
    bool shortRunSeen_ = false;
};

} // namespace

StreamFileContents ParseStreamFile(const StreamFileText& file, std::uint64_t maxPoints) {
    return Parser(file, maxPoints).Parse();
}

double StreamFileScale(std::uint32_t bitDepth) {
    // Example: 12 bits give 1 / (4096 - 1) = 1/4095.
    return 1.0 / (static_cast<double>(std::uint64_t{1} << (bitDepth % 32)) - 1.0);
}

} // namespace Norvane::Lumis::Scanning
