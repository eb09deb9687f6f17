// The library's own sub-pattern collections hand their entries over at once, so the library reads a
// rendering's sub patterns without an object and five calls per sub pattern. Not automation-compatible
// and not published: a client's own collection does not answer it and is read through Item.
#pragma once

#include "dwellmap/sub_pattern_entry.h"
#include "platform/guid.h"
#include "platform/unknown.h"

#include <vector>

namespace Norvane::Dwellmap {

struct ISubPatternEntries : IUnknown {
    using BaseInterface = IUnknown;
    static constexpr IID iid = MakeGuid("FCAE29DA-75CE-4547-A4F8-36E4DA9BBD73");

    // The entries in playing order as they are now, each holding its own reference to its list. Throws
    // std::bad_alloc when the copy cannot be made.
    virtual std::vector<SubPatternEntry> CopyEntries() const = 0;

  protected:
    ~ISubPatternEntries() = default;
};

} // namespace Norvane::Dwellmap
