/*
 * Implements the stream file pattern object. Load reads and parses a file through ReadStreamFile,
 * checks its dwells against a newly computed dwell time resolution, and only then replaces the
 * stored contents and name. RenderPattern turns the stored points into one point list framed by
 * lead-in and post-blanking points, transforms it, and wraps it in a sub-pattern collection played
 * repeatCount times. The COM members run their bodies under the object's mutex through Guarded.
 * Clone and CopyTo copy the common properties and the matrix to the target and then load the same
 * file name there.
 */
#include "sources/stream_file_pattern.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"
#include "sources/stream_file_generator.h"
#include "sources/stream_file_reader.h"

#include <boost/thread/lock_types.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// A rendering whose points (without the post-blanking) last less than this flickers the blanker.
constexpr double kShortestRendering = 5e-6;

// Both blanking times are zero, so without a file LoopTime is only the pre-blanking total.
PatternRenderingSettings StreamFileSettings() {
    PatternRenderingSettings settings;
    settings.preBlankingTime = 0.0;
    settings.postBlankingTime = 0.0;
    return settings;
}

// No list can hold more points than its 32-bit count reports, nor more than a rendering may ask for.
std::uint64_t MostPointsLoaded() {
    // The smaller limit wins: with a rendering limit of 3e9 points, at most 2147483647 points are
    // loaded.
    return std::min<std::uint64_t>(RenderingPointLimit(), std::numeric_limits<std::int32_t>::max());
}

} // namespace

CPatternStreamFile::CPatternStreamFile() : IPatternShapeImpl<IPatternStreamFile>(CLSID_PatternStreamFile) {
    SetRenderingSettings(StreamFileSettings());
}

// A refusal thrown by LoadFile leaves the guard translated: an invalid_argument becomes
// E_INVALIDARG, with its message published as the description.
HRESULT CPatternStreamFile::Load(BSTR fileName) {
    return Guarded(IID_IPatternStreamFile, Mutex(), [&] { LoadFile(fileName); });
}

// While no file has been loaded, this returns a null BSTR rather than an empty string.
HRESULT CPatternStreamFile::get_fileName(BSTR* value) {
    return Guarded(IID_IPatternStreamFile, Mutex(), value, [&] {
        *value = fileName_ ? CComBSTR(std::u16string_view(*fileName_)).Detach() : nullptr;
    });
}

HRESULT CPatternStreamFile::get_TransformationMatrix(ITransformationMatrix2D** value) {
    return Guarded(IID_IPatternStreamFile, Mutex(), value,
                   [&] { *value = CreateMatrix(GetTransformationMatrix()).Detach(); });
}

HRESULT CPatternStreamFile::put_TransformationMatrix(ITransformationMatrix2D* value) {
    return Guarded(IID_IPatternStreamFile, Mutex(),
                   [&] { SetTransformationMatrix(ReadMatrixProperty(value, "TransformationMatrix")); });
}

HRESULT CPatternStreamFile::Validate(IPatternValidationResult** result) {
    // Always reports a valid pattern with an empty message; files are refused in Load and
    // RenderPattern instead.
    return Guarded(IID_IPatternStreamFile, Mutex(), result,
                   [&] { *result = MakeValidationResult(true, u"").Detach(); });
}

HRESULT CPatternStreamFile::GetLoopTime(double* loopTime) {
    return Guarded(IID_IPatternStreamFile, Mutex(), loopTime, [&] { *loopTime = LoopTime(); });
}

HRESULT CPatternStreamFile::GetMinDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternStreamFile, Mutex(), dwellTime, [&] { *dwellTime = contents_.minDwell; });
}

HRESULT CPatternStreamFile::GetMaxDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternStreamFile, Mutex(), dwellTime, [&] { *dwellTime = contents_.maxDwell; });
}

// The box of the points as they are played. Without a matrix that is where Render puts them; with one,
// each point's relative position goes through the plain affine map to DAC units, unclamped.
HRESULT CPatternStreamFile::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_IPatternStreamFile, Mutex(), boundingBox, [&] {
        // The box starts inverted, with left and top at 65535 and right and bottom at 0, so the
        // first point sets all four edges. With no points, this inverted box is returned
        // unchanged.
        RectangleInt box{65535, 65535, 0, 0};
        const double scale = StreamFileScale(contents_.header.bitDepth);
        const TransformationMatrix& m = GetTransformationMatrix();
        const bool transformed = HasTransformation();
        for (const StreamPoint& point : contents_.points) {
            DacPosition dac = StreamPointPosition(*this, contents_.header, scale, point);
            if (transformed) {
                // Before the matrix is applied, both kinds of input are brought to relative form.
                // For example, a scaled x of 100 at 12 bits gives 100 / 4095, about 0.0244.
                const coordinate<double> r = contents_.header.dac
                                                 ? DacToRelative(point.x, point.y)
                                                 : coordinate<double>{point.x * scale, 1.0 - point.y * scale};
                dac = RelativeToDac(m.m0 * r.x + m.m1 * r.y + m.m2, m.m3 * r.x + m.m4 * r.y + m.m5);
            }
            box = {std::min(box.left, dac.x), std::min(box.top, dac.y), std::max(box.right, dac.x),
                   std::max(box.bottom, dac.y)};
        }
        *boundingBox = CreateRectangleInt(box).Detach();
    });
}

HRESULT CPatternStreamFile::Accept(IPatternShapeVisitor* visitor) {
    return Guarded(IID_IPatternStreamFile, Mutex(), [&] {
        // A null visitor is returned as a code, not thrown, so no description is published for it.
        if (visitor == nullptr)
            return E_POINTER;
        return visitor->VisitPatternStreamFile(this);
    });
}

HRESULT CPatternStreamFile::Clone(IPattern** clone) {
    return ClonePattern<IPatternStreamFile>(
        Mutex(), CLSID_PatternStreamFile, clone,
        [&](IPatternStreamFile* copy) { CopyStreamFilePropertiesTo(copy); });
}

HRESULT CPatternStreamFile::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternStreamFile>(
        Mutex(), target, "pIPattern object is null",
        [&](IPatternStreamFile* copy) { CopyStreamFilePropertiesTo(copy); });
}

CComPtr<IScanDefinition> CPatternStreamFile::RenderPattern() {
    // Holds the lock for the whole rendering, so a concurrent Load cannot replace contents_
    // between the checks below and the point writes.
    boost::unique_lock<ObjectMutex> lock(Mutex());
    // Refusing empty contents also keeps points[leadIn + count - 1] below in range.
    if (contents_.points.empty())
        throw std::invalid_argument("Invalid stream file");
    // Recomputes the resolution from the stored longest dwell and repeats the shortest-dwell check
    // before any point is written.
    UpdateResolutionFor(contents_);
    // Post-blanking time is left out. With zero blanking times, 10 points of 0.4 us each give a 4
    // us loop, which is refused.
    if (LoopTime() - GetPostBlankingTime() < kShortestRendering)
        throw std::invalid_argument("Invalid stream file. Blanking signal frequency too high.");
    const auto leadIn = static_cast<std::uint64_t>(GetLeadInPointCount());
    const std::uint64_t count = contents_.points.size();
    // The sum is taken in 64 bits so it cannot wrap before the limit check; only after that check
    // is it narrowed to 32 bits.
    const std::uint64_t total = leadIn + count + static_cast<std::uint64_t>(GetPostBlankingPointCount());
    CheckRenderingPointCount(total);
    CComPtr<IPatternPointList> list = CreatePointList(static_cast<std::uint32_t>(total));
    const std::span<PatternPoint> points = PointBufferView(list).Points();
    const double resolution = CPattern::GetDwellTimeResolution();
    // The stream points fill the slots after the lead-in. The lead-in is written before them, from
    // index 0, and the post-blanking after them, from leadIn + count.
    WriteStreamPoints(points.subspan(leadIn, count), *this, contents_, resolution);
    // The lead-in approaches the first played position and the post-blanking holds the last one.
    // Both are untransformed DAC values, because TransformPointList runs afterwards over the whole
    // list.
    const PatternPoint first = points[leadIn];
    const PatternPoint last = points[leadIn + count - 1];
    AddLeadInPoints(points, {first.x, first.y}, 0);
    AddPostBlankingPoints(points, {last.x, last.y}, static_cast<std::int32_t>(leadIn + count));
    TransformPointList({0.0, 0.0}, list);

    CComPtr<ISubPatternCollection> collection = CreateSubPatternCollection();
    // The repeat count parsed from the file becomes the collection's repetition count for this
    // single list.
    CheckResult(collection->Add(list, 0, 0, 0, static_cast<std::uint32_t>(contents_.repeatCount)));
    SetFieldOfView(collection);
    CheckResult(collection->put_DwellTimeResolution(resolution));
    std::uint16_t fewestTicks = 0, mostTicks = 0;
    CheckResult(collection->get_MinimumDwellTicks(&fewestTicks));
    CheckResult(collection->get_MaximumDwellTicks(&mostTicks));
    // The mean of the fewest and most ticks, in seconds. For example, 100 and 300 ticks at 1e-7 s
    // give 2e-5 s, which sizes how many points fit one acquisition update interval.
    const double meanDwell = (fewestTicks + mostTicks) * resolution * 0.5;
    const auto gateTicks = GatePulseEnabled() ? static_cast<std::uint32_t>(GetGatePulseIdleTicks()) : 0u;
    return CreatePatternScanDefinition(collection, ScanSynchronizationSource{}, gateTicks,
                                       PointsPerInterval(AcquisitionUpdateInterval(), meanDwell), false,
                                       false);
}

// The file is parsed into a new record and takes the pattern's place only once every check has passed.
void CPatternStreamFile::LoadFile(BSTR fileName) {
    if (fileName == nullptr)
        throw std::invalid_argument("Invalid stream file");
    const std::u16string name(BstrView(fileName));
    // A name with a NUL in it would open the file named by its first part.
    if (name.find(u'\0') != std::u16string::npos)
        throw std::invalid_argument("Invalid stream file");
    // Parsed into a local record first, so contents_ and fileName_ are untouched if reading or
    // parsing throws.
    StreamFileContents loaded = ReadStreamFile(Utf16ToUtf8(name), MostPointsLoaded());
    try {
        // UpdateResolutionFor sets the shared resolution before it checks the dwells. On refusal,
        // the resolution is set back from the current contents' longest dwell, so a failed Load
        // keeps the old resolution.
        UpdateResolutionFor(loaded);
    } catch (...) {
        UpdateDwellTimeResolution(contents_.maxDwell);
        throw;
    }
    // Replaced only after every check has passed, so any caller holding the lock sees either the
    // old file or the new one, never a mix.
    contents_ = std::move(loaded);
    fileName_ = name;
}

void CPatternStreamFile::UpdateResolutionFor(const StreamFileContents& contents) {
    UpdateDwellTimeResolution(contents.maxDwell);
    if (!contents.points.empty() && contents.minDwell < CPattern::GetDwellTimeResolution())
        throw std::invalid_argument("Invalid stream file. Dwell time out of range.");
}

// The repeat count does not enter: this is one pass over the points.
double CPatternStreamFile::LoopTime() const {
    return GetPreBlankingTotalTime() + contents_.totalDwell + GetPostBlankingTime();
}

void CPatternStreamFile::CopyStreamFilePropertiesTo(IPatternStreamFile* target) {
    CopyCommonPatternProperties(this, target);
    CheckResult(target->put_TransformationMatrix(CreateMatrix(GetTransformationMatrix())));
    CComBSTR name;
    if (fileName_)
        name = CComBSTR(std::u16string_view(*fileName_));
    // The target opens and parses the named file again itself, so the copy reflects the file's
    // current text on disk.
    CheckResult(target->Load(name));
}

} // namespace Norvane::Lumis::Scanning
