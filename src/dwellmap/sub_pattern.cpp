/*
 * Exposes one sub-pattern entry, moved in at construction, as read-only properties. Each getter
 * passes the interface identifier and the caller's pointer to Guarded and reads one field of
 * entry_.
 */
#include "dwellmap/sub_pattern.h"

#include "base/method_guard.h"

#include <utility>

namespace Norvane::Dwellmap {

// No member in this file changes entry_ after construction.
CSubPattern::CSubPattern(SubPatternEntry entry) : entry_(std::move(entry)) {}

HRESULT CSubPattern::get_PointList(IPatternPointList** value) {
    // The lambda returns CopyTo's status, while the other getters return nothing from their
    // lambdas.
    return Guarded(IID_ISubPattern, value, [&] { return entry_.pointList.CopyTo(value); });
}

HRESULT CSubPattern::get_Value(std::int32_t* value) {
    return Guarded(IID_ISubPattern, value, [&] { *value = entry_.value; });
}

HRESULT CSubPattern::get_OffsetX(std::uint16_t* value) {
    return Guarded(IID_ISubPattern, value, [&] { *value = entry_.offsetX; });
}

HRESULT CSubPattern::get_OffsetY(std::uint16_t* value) {
    return Guarded(IID_ISubPattern, value, [&] { *value = entry_.offsetY; });
}

HRESULT CSubPattern::get_RepeatCount(std::uint32_t* value) {
    return Guarded(IID_ISubPattern, value, [&] { *value = entry_.repeatCount; });
}

} // namespace Norvane::Dwellmap
