/*
 * Keeps the rendering point limit of the whole process in an atomic, so any thread may set or read
 * it without a lock. Also builds the E_OUTOFMEMORY errors that refused counts and failed
 * allocations throw.
 */
#include "core/rendering_limits.h"

#include "base/hresult_exception.h"

#include <atomic>
#include <string>

namespace Norvane::Lumis::Scanning {

namespace {

std::atomic<std::uint64_t> g_limit{kDefaultRenderingPointLimit};

// Shared start of both messages, so a refusal and an allocation failure read alike up to the
// semicolon.
std::string NeedsPoints(std::uint64_t count) {
    return "Rendering needs " + std::to_string(count) + " points; ";
}

} // namespace

void SetRenderingPointLimit(std::uint64_t limit) {
    g_limit.store(limit);
}

std::uint64_t RenderingPointLimit() {
    return g_limit.load();
}

void CheckRenderingPointCount(std::uint64_t count) {
    const std::uint64_t limit = RenderingPointLimit();
    // Only a count above the limit is refused. With a limit of 1000, a count of 1000 passes, and
    // 1001 throws "Rendering needs 1001 points; the limit is 1000".
    if (count > limit)
        throw HResultException(E_OUTOFMEMORY, NeedsPoints(count) + "the limit is " + std::to_string(limit));
}

void ThrowRenderingOutOfMemory(std::uint64_t count) {
    throw HResultException(E_OUTOFMEMORY, NeedsPoints(count) + "memory for them cannot be allocated");
}

} // namespace Norvane::Lumis::Scanning
