// Shared pieces of the source pattern suites: loading a stream file by name and the box a pattern reports.
#pragma once

#include "common/temporary_directory.h"

#include "base/geometry_io.h"
#include "common/pattern_test_support.h"

#include <beamweaver/sources.h>

#include <string>

namespace Norvane::testing {

using Lumis::RectangleInt;

inline HRESULT LoadFile(IPatternStreamFile* pattern, const std::string& path) {
    return pattern->Load(CComBSTR(path));
}

inline RectangleInt BoxOf(IPattern* pattern) {
    CComPtr<IRectangleInt> box;
    CheckResult(pattern->GetDacBoundingBox(&box));
    return Lumis::ReadRectangleInt(box);
}

} // namespace Norvane::testing
