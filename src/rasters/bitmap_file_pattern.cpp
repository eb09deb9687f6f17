/*
 * Implements the bitmap file pattern on top of the pixel generator. The setters store into
 * geometry_, and a successful Load stores the file name and the reader's raw image. Validate, loop
 * time, the bounding box and RenderPointList all read that image again on each call.
 * RenderPointList sizes one point list for the lead-in points, one point per present pixel and the
 * post-blanking points. It has the generator fill the middle, adds the blanking points at the scan
 * ends and transforms the list. Clone and CopyTo rebuild the copy through the target's own setters
 * and let the target load the same file.
 */
#include "rasters/bitmap_file_pattern.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"
#include "core/scan_strategy_conversions.h"

#include <boost/thread/lock_types.hpp>

#include <cmath>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// The shortest pixel time a rendering may have: blanking switched faster than this is refused.
constexpr double kShortestBlankingPeriod = 5e-6;

bool IsPositiveTime(double value) {
    // NaN fails the first comparison and infinity fails the second, so only finite times above
    // zero pass.
    return value > 0.0 && std::isfinite(value);
}

PatternRenderingSettings BitmapRenderingSettings() {
    PatternRenderingSettings settings;
    // Both blanking times are zeroed; every other rendering setting keeps the value
    // PatternRenderingSettings starts with.
    settings.preBlankingTime = 0.0;
    settings.postBlankingTime = 0.0;
    return settings;
}

} // namespace

CPatternBitmapFile::CPatternBitmapFile() : IPatternShapeImpl<IPatternBitmapFile>(CLSID_PatternBitmapFile) {
    SetRenderingSettings(BitmapRenderingSettings());
    // The dwell-time resolution follows MaxDwellTime, so it is set here from the default and set
    // again wherever MaxDwellTime changes.
    UpdateDwellTimeResolution(geometry_.maxDwellTime);
}

HRESULT CPatternBitmapFile::Load(BSTR fileName) {
    // LoadImage throws before assigning anything, so a Load that fails keeps the previous name and
    // image.
    return Guarded(IID_IPatternBitmapFile, Mutex(), [&] { LoadImage(std::u16string(BstrView(fileName))); });
}

HRESULT CPatternBitmapFile::get_fileName(BSTR* value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), value, [&] { *value = CComBSTR(fileName_).Detach(); });
}

HRESULT CPatternBitmapFile::get_ImageSize(ISize2DInt** value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), value, [&] {
        SizeInt size;
        // With nothing loaded, the reported size stays at SizeInt's default.
        if (image_) {
            const RawImageRecord record = ReadRawImageRecord(image_);
            size = {record.width, record.height};
        }
        *value = CreateSize(size).Detach();
    });
}

HRESULT CPatternBitmapFile::get_Rectangle(IRectangleFloat** value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), value,
                   [&] { *value = CreateRectangleFloat(geometry_.rectangle).Detach(); });
}

HRESULT CPatternBitmapFile::put_Rectangle(IRectangleFloat* value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(),
                   [&] { geometry_.rectangle = ReadRelativeRectangle(value); });
}

HRESULT CPatternBitmapFile::get_MinDwellTime(double* value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), value, [&] { *value = geometry_.minDwellTime; });
}

HRESULT CPatternBitmapFile::put_MinDwellTime(double value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), [&] {
        // Only the value is stored: unlike MaxDwellTime it does not move the resolution, and
        // neither setter compares the two, so MakeValidation is where an inverted pair shows up.
        if (!IsPositiveTime(value))
            return E_INVALIDARG;
        geometry_.minDwellTime = value;
        return S_OK;
    });
}

HRESULT CPatternBitmapFile::get_MaxDwellTime(double* value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), value, [&] { *value = geometry_.maxDwellTime; });
}

HRESULT CPatternBitmapFile::put_MaxDwellTime(double value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), [&] {
        if (!IsPositiveTime(value))
            return E_INVALIDARG;
        geometry_.maxDwellTime = value;
        UpdateDwellTimeResolution(value);
        return S_OK;
    });
}

HRESULT CPatternBitmapFile::get_ScanStrategy(IScanStrategyRaster** value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), value,
                   [&] { *value = MakeScanStrategyRaster(geometry_.strategy).Detach(); });
}

HRESULT CPatternBitmapFile::put_ScanStrategy(IScanStrategyRaster* value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(),
                   [&] { geometry_.strategy = ReadScanStrategyRaster(value); });
}

HRESULT CPatternBitmapFile::get_TransformationMatrix(ITransformationMatrix2D** value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), value,
                   [&] { *value = CreateMatrix(GetTransformationMatrix()).Detach(); });
}

HRESULT CPatternBitmapFile::put_TransformationMatrix(ITransformationMatrix2D* value) {
    return Guarded(IID_IPatternBitmapFile, Mutex(),
                   [&] { SetTransformationMatrix(ReadMatrixProperty(value, "TransformationMatrix")); });
}

HRESULT CPatternBitmapFile::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), result, [&] { *result = MakeValidation().Detach(); });
}

HRESULT CPatternBitmapFile::GetLoopTime(double* loopTime) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), loopTime, [&] { *loopTime = LoopTime(); });
}

HRESULT CPatternBitmapFile::GetMinDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), dwellTime, [&] { *dwellTime = geometry_.minDwellTime; });
}

HRESULT CPatternBitmapFile::GetMaxDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), dwellTime, [&] { *dwellTime = geometry_.maxDwellTime; });
}

HRESULT CPatternBitmapFile::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), boundingBox, [&] {
        // ReadRawImageRecord throws "null IRawImage2" when nothing has been loaded, so no box is
        // produced then.
        const BitmapPixels pixels = ReadRawImageRecord(image_).Pixels();
        *boundingBox = CreateRectangleInt(BitmapDacBoundingBox(pixels, geometry_, *this)).Detach();
    });
}

HRESULT CPatternBitmapFile::Accept(IPatternShapeVisitor* visitor) {
    return Guarded(IID_IPatternBitmapFile, Mutex(), [&] {
        // A null visitor gives E_POINTER without calling anything.
        if (visitor == nullptr)
            return E_POINTER;
        return visitor->VisitPatternBitmapFile(this);
    });
}

HRESULT CPatternBitmapFile::Clone(IPattern** clone) {
    return ClonePattern<IPatternBitmapFile>(Mutex(), CLSID_PatternBitmapFile, clone,
                                            [&](IPatternBitmapFile* copy) { CopyBitmapPropertiesTo(copy); });
}

HRESULT CPatternBitmapFile::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternBitmapFile>(Mutex(), target, "pIPattern object is null",
                                             [&](IPatternBitmapFile* copy) { CopyBitmapPropertiesTo(copy); });
}

// An image without present pixels renders only its blanking points, at the first and the last pixel of
// the scan order.
ListRendering CPatternBitmapFile::RenderPointList() {
    // The lock is held for the whole render, so no property can change between the checks and the
    // point writing.
    boost::unique_lock<ObjectMutex> lock(Mutex());
    ValidateOrThrow();
    // WriteBitmapPoints needs a strategy with a scan order, so any other strategy is refused here,
    // before the list is sized.
    if (!HasBitmapScanOrder(geometry_.strategy))
        throw std::invalid_argument("ScanStrategy values not correct");
    // This calls LoopTime, which validates again and reads the image itself.
    CheckBlankingFrequency();
    const BitmapPixels pixels = ReadRawImageRecord(image_).Pixels();
    const std::uint32_t present = CountPresentPixels(pixels);
    const std::uint64_t leadIn = static_cast<std::uint64_t>(GetLeadInPointCount());
    // The sum is taken in 64 bits, so it cannot wrap before the limit test. For example,
    // 0x7FFFFFF0 present pixels plus 20 lead-in points gives 0x80000004, which is refused.
    const std::uint64_t total = leadIn + present + static_cast<std::uint64_t>(GetPostBlankingPointCount());
    if (total > 0x7FFFFFFF)
        throw std::invalid_argument(OversizedListProblem());
    CComPtr<IPatternPointList> list = CreatePointList(static_cast<std::uint32_t>(total));
    const std::span<PatternPoint> points = PointBufferView(list).Points();
    // Pixel points fill the slots between the lead-in and the post-blanking points. With 3 lead-in
    // points and 10 present pixels they take indices 3 to 12, and post-blanking starts at index
    // 13.
    WriteBitmapPoints(points.subspan(leadIn, present), pixels, geometry_, *this);
    // The scan-order ends are always computed so that an image without present pixels still has
    // blanking positions. When pixels were written, the first and last written points replace
    // them.
    BitmapScanEnds ends = BitmapScanEndPixels(pixels, geometry_, *this);
    if (present > 0) {
        ends.first = {points[leadIn].x, points[leadIn].y};
        ends.last = {points[leadIn + present - 1].x, points[leadIn + present - 1].y};
    }
    AddLeadInPoints(points, ends.first, 0);
    AddPostBlankingPoints(points, ends.last, static_cast<std::int32_t>(leadIn + present));
    // The transform runs after the blanking points are written, so they are transformed together
    // with the pixel points.
    TransformPointList({0.0, 0.0}, list);
    return {list, CPattern::GetDwellTimeResolution(),
            (geometry_.minDwellTime + geometry_.maxDwellTime) / 2.0};
}

HRESULT CPatternBitmapFile::StoreFactoryValues(const FactoryValues* values) {
    return StoreFactoryRecord<BitmapFileFactoryValues>(
        Mutex(), values, [&](const BitmapFileFactoryValues& record) {
            // This is tested before the load. A refused record therefore changes nothing, and a
            // failed load also leaves the dwell times as they were, since they are assigned after
            // it.
            if (record.minDwellTime > record.maxDwellTime)
                throw std::invalid_argument("Invalid dwelltime");
            if (record.fileName)
                LoadImage(*record.fileName);
            geometry_.minDwellTime = record.minDwellTime;
            geometry_.maxDwellTime = record.maxDwellTime;
            UpdateDwellTimeResolution(record.maxDwellTime);
        });
}

void CPatternBitmapFile::LoadImage(const std::u16string& name) {
    CComPtr<IRawImage2> image = LoadRawImage(name);
    // The record is checked before fileName_ and image_ are assigned, so both change together or
    // not at all.
    CheckBitmapImage(ReadRawImageRecord(image));
    fileName_ = name;
    image_ = image;
}

CComPtr<IPatternValidationResult> CPatternBitmapFile::MakeValidation() {
    std::u16string description;
    // The problems are appended to one description; any text makes the result invalid, and each
    // message ends with a space.
    if (geometry_.maxDwellTime < geometry_.minDwellTime)
        description += u"MinDwellTime greater than MaxDwellTime. ";
    // The resolution is refreshed from MaxDwellTime before both dwell times are tested against it.
    UpdateDwellTimeResolution(geometry_.maxDwellTime);
    const double resolution = CPattern::GetDwellTimeResolution();
    if (!IsPlayableDwellTime(geometry_.minDwellTime, resolution))
        description += u"MinDwellTime out of range. ";
    if (!IsPlayableDwellTime(geometry_.maxDwellTime, resolution))
        description += u"MaxDwellTime out of range. ";
    // With nothing loaded this throws "null IRawImage2", so validating before any Load fails
    // instead of giving a result.
    const RawImageRecord record = ReadRawImageRecord(image_);
    if (PixelTypeOf(record.encoding, record.bitsPerPixel) != kBitmapPixelType)
        description += u"Unexpected pixel type. ";
    return MakeValidationResult(description.empty(), description);
}

double CPatternBitmapFile::LoopTime() {
    ValidateOrThrow();
    const BitmapPixels pixels = ReadRawImageRecord(image_).Pixels();
    // This sums each pixel's unquantized dwell, so it can differ from the tick-rounded dwells that
    // RenderPointList writes.
    return GetPreBlankingTotalTime() + BitmapPixelTime(pixels, geometry_) + GetPostBlankingTime();
}

void CPatternBitmapFile::CheckBlankingFrequency() {
    // LoopTime minus post-blanking leaves the pre-blanking time plus the pixel time. For example,
    // 10 pixels of gray level 0 with MinDwellTime 1e-7 s and no pre-blanking total 1e-6 s, which
    // is under 5e-6 s and is refused.
    if (LoopTime() - GetPostBlankingTime() < kShortestBlankingPeriod)
        throw std::invalid_argument("Invalid bitmap file. Blanking signal frequency too high.");
}

// Common properties first, then the pattern's own through the target's setters, and last the target
// decodes the same file itself; a pattern that has loaded nothing leaves the target's image as it is.
// Rectangle is not copied. The first failing setter ends the copy with its error.
void CPatternBitmapFile::CopyBitmapPropertiesTo(IPatternBitmapFile* target) {
    CopyCommonPatternProperties(this, target);
    // MinDwellTime is put before MaxDwellTime; neither setter compares the two, so any pair
    // copies.
    CheckResult(target->put_MinDwellTime(geometry_.minDwellTime));
    CheckResult(target->put_MaxDwellTime(geometry_.maxDwellTime));
    CheckResult(target->put_ScanStrategy(MakeScanStrategyRaster(geometry_.strategy)));
    CheckResult(target->put_TransformationMatrix(CreateMatrix(GetTransformationMatrix())));
    // fileName_ is set only by a successful LoadImage, so an empty name means nothing was loaded
    // and the target's image is left alone.
    if (!fileName_.empty())
        CheckResult(target->Load(CComBSTR(fileName_)));
}

} // namespace Norvane::Lumis::Scanning
