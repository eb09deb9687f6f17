// How many points one rendering may ask for. A rendering sizes each point list before it writes a point,
// so a list beyond the limit is refused before anything is allocated; a program that renders jobs from
// untrusted sources lowers the limit to what its memory allows. One limit serves every pattern class and
// every thread; it holds until it is set again.
#pragma once

#include "base/hresult_exception.h"

#include <cstdint>
#include <new>

namespace Norvane::Lumis::Scanning {

// The limit of a process that never sets one: the most points a point list can hold.
inline constexpr std::uint64_t kDefaultRenderingPointLimit = 4294967295u;

void SetRenderingPointLimit(std::uint64_t limit);
std::uint64_t RenderingPointLimit();

// Throws HResultException E_OUTOFMEMORY "Rendering needs N points; the limit is M" when count exceeds the
// limit.
void CheckRenderingPointCount(std::uint64_t count);

// Throws HResultException E_OUTOFMEMORY "Rendering needs N points; memory for them cannot be allocated":
// what a list within the limit that still cannot be allocated fails with.
[[noreturn]] void ThrowRenderingOutOfMemory(std::uint64_t count);

// Runs a rendering step; memory running out anywhere in it becomes HResultException E_OUTOFMEMORY
// "Rendering ran out of memory".
template <class Step> auto WithinRenderingMemory(Step&& step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        throw HResultException(E_OUTOFMEMORY, "Rendering ran out of memory");
    }
}

} // namespace Norvane::Lumis::Scanning
