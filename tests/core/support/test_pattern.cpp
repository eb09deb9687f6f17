/*
 * Implements a minimal shape pattern with a list of relative positions, one dwell time and a
 * center. Validate and GetLoopTime work from those values, and the minimum and maximum dwell are
 * that one dwell time. RenderPattern holds the object mutex and validates first. It then writes
 * lead-in points, one acquiring point per position and post-blanking points, and transforms the
 * list about the center before packaging it. MakeTestPattern creates the COM object.
 */
#include "test_pattern.h"

#include "base/geometry_io.h"

#include <algorithm>

namespace Norvane::Lumis::Scanning::Testing {

CTestPattern::CTestPattern() : IPatternShapeImpl<IPatternShape>(CLSID_TestPattern) {}

CTestPattern::CTestPattern(const ScanDeviceConfig& config)
    : IPatternShapeImpl<IPatternShape>(CLSID_TestPattern, config) {}

HRESULT CTestPattern::Validate(IPatternValidationResult** result) {
    return Guarded(IPatternShape::iid, Mutex(), result, [&] {
        UpdateDwellTimeResolution(dwellTime_);
        // The resolution is refreshed for the current dwell before the comparison, so Validate
        // checks against the resolution that applies now.
        const bool valid = GetDwellTimeResolution() <= dwellTime_;
        *result =
            (valid ? MakeValidResult() : MakeValidationResult(false, u"DwellTime out of range. ")).Detach();
    });
}

HRESULT CTestPattern::GetLoopTime(double* loopTime) {
    // With the three default positions at 1e-6 s, this gives pre-blanking + 3e-6 + post-blanking.
    return Guarded(IPatternShape::iid, Mutex(), loopTime, [&] {
        *loopTime = GetPreBlankingTotalTime() + static_cast<double>(positions_.size()) * dwellTime_ +
                    GetPostBlankingTime();
    });
}

HRESULT CTestPattern::GetMinDwellTime(double* dwellTime) {
    return Guarded(IPatternShape::iid, Mutex(), dwellTime, [&] { *dwellTime = dwellTime_; });
}

HRESULT CTestPattern::GetMaxDwellTime(double* dwellTime) {
    return GetMinDwellTime(dwellTime);
}

HRESULT CTestPattern::GetDacBoundingBox(IRectangleInt** box) {
    return Guarded(IPatternShape::iid, Mutex(), box, [&] { return E_NOTIMPL; });
}

HRESULT CTestPattern::Accept(IPatternShapeVisitor* visitor) {
    return visitor ? S_OK : E_POINTER;
}

CComPtr<IScanDefinition> CTestPattern::RenderPattern() {
    boost::unique_lock<ObjectMutex> lock(Mutex());
    ValidateOrThrow();
    const auto count = static_cast<std::int32_t>(positions_.size());
    // Three positions give the lead-in count + 3 + the post-blanking count.
    const std::int32_t total = GetLeadInPointCount() + count + GetPostBlankingPointCount();
    CComPtr<IPatternPointList> list = CreatePointList(static_cast<std::uint32_t>(total));
    {
        // The view is scoped so that it is gone before the list is transformed and packaged.
        PointBufferView view(list);
        const auto points = view.Points();
        const DacPosition first = RelativeToDac(positions_.front().x, positions_.front().y);
        std::int32_t next = AddLeadInPoints(points, first, 0);
        // For example, 1e-6 s at a 1e-7 s resolution is 10 ticks.
        const auto ticks = ToDwellTicks(dwellTime_ / GetDwellTimeResolution());
        DacPosition last = first;
        for (const auto& p : positions_) {
            last = RelativeToDac(p.x, p.y);
            // Each call returns the index after its point, which chains the writes.
            next = AddPoints(points, last, {}, 1, ticks, PointFlag_Acquire, next).nextIndex;
        }
        AddPostBlankingPoints(points, last, next);
    }
    TransformPointList(center_, list);
    return PackageShapeRendering(list, dwellTime_);
}

CComPtr<IPatternShape> MakeTestPattern(CTestPattern** object) {
    auto* pattern = new CComObject<CTestPattern>();
    CComPtr<IPatternShape> result(pattern);
    // The raw pointer adds no reference; result owns the object.
    if (object)
        *object = pattern;
    return result;
}

} // namespace Norvane::Lumis::Scanning::Testing
