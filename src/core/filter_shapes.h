// The library's own exclusion zones tell whether they hold any shape, so a rendering skips the filter
// pass of a zone that cannot drop a point. Not automation-compatible and not published: any other filter
// is always run.
#pragma once

#include "platform/guid.h"
#include "platform/unknown.h"

namespace Norvane::Lumis::Scanning {

struct IFilterShapes : IUnknown {
    using BaseInterface = IUnknown;
    static constexpr IID iid = MakeGuid("8ABAF32F-8194-4117-8C2C-ED1936A1E78A");

    virtual bool HoldsNoShape() = 0;

  protected:
    ~IFilterShapes() = default;
};

} // namespace Norvane::Lumis::Scanning
