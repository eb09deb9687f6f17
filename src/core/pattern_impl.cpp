/*
 * Helpers of the pattern render pipeline. They turn a failed validation into an exception, run an
 * exclusion filter over a rendered scan definition, tell when a filter can be skipped, and work
 * out how many points fit in one acquisition update interval.
 */
#include "core/pattern_impl.h"

#include "core/filter_shapes.h"

#include <cmath>
#include <limits>

namespace Norvane::Lumis::Scanning {

void ThrowIfInvalid(IPatternValidationResult* result) {
    const ValidationOutcome outcome = ReadValidationResult(result);
    // The exception carries only the validation description as its message, with empty source and
    // help fields and no help context.
    if (!outcome.valid)
        throw HResultException(E_INVALIDARG, u"", outcome.description, u"", 0);
}

void FilterScanDefinition(IScanDefinition* scanDefinition, IPatternPointFilter* filter) {
    CComPtr<ISubPatternCollection> collection;
    CheckResult(scanDefinition->get_SubPatternCollection(&collection));
    std::int32_t count = 0;
    CheckResult(collection->get_Count(&count));
    for (std::int32_t i = 0; i < count; ++i) {
        CComPtr<ISubPattern> subPattern;
        CheckResult(collection->Item(i, &subPattern));
        CComPtr<IPatternPointList> list;
        std::uint16_t offsetX = 0;
        std::uint16_t offsetY = 0;
        CheckResult(subPattern->get_PointList(&list));
        CheckResult(subPattern->get_OffsetX(&offsetX));
        CheckResult(subPattern->get_OffsetY(&offsetY));
        // Each sub pattern is filtered at its own offsets, so a shape sits at the same place in
        // every list.
        CheckResult(filter->FilterListWithOffset(list, offsetX, offsetY));
    }
}

bool FiltersNothing(IPatternPointFilter* filter) {
    const auto shapes = QueryAs<IFilterShapes>(filter);
    return shapes && shapes->HoldsNoShape();
}

std::uint32_t PointsPerInterval(double interval, double meanDwell) {
    const double points = interval / meanDwell;
    // The negated test also sends NaN (0/0) to 0, as well as fractions under one: interval 1/60 s
    // and dwell 0.1 s give 0.1667, hence 0. A positive interval over zero dwell is infinity and
    // saturates below.
    if (!(points >= 1.0))
        return 0;
    // Example: 1/60 s over 1e-6 s is 16666.67, which is truncated to 16666.
    if (points >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(points);
}

} // namespace Norvane::Lumis::Scanning
