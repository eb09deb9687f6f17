// A rendering as Python sees it: the report the program prints, the points as numpy arrays (one
// structured array over all sub patterns, or each sub pattern's own records without a copy), the dose
// preview and the program's output files.
#pragma once

#include "library_object.h"

#include "tools/render_report.h"

#include <pybind11/pybind11.h>

namespace Norvane::Lumis::Scanning::Python {

// Defines Scan, SubPattern and PointRecords.
void RegisterScanTypes(pybind11::module_& module);

// Validates and renders a pattern object into a Scan; an invalid pattern raises OperationError with the
// library's rendering failure (the validation description).
pybind11::object RenderObject(const LibraryObject& object);

} // namespace Norvane::Lumis::Scanning::Python
