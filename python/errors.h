// The module's exceptions: beamweaver.Error carries the library's text as its message, the HRESULT as
// `hresult` and where the failure happened (a property path, a call) as `path`. A refusal of an argument
// is also a ValueError, any other failure a RuntimeError.
#pragma once

#include "platform/com_types.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

namespace Norvane::Lumis::Scanning::Python {

// Adds Error, InvalidArgumentError and OperationError to the module and translates the program code's
// failures (CallError, ToolError) into them wherever a binding throws one.
void RegisterErrors(pybind11::module_& module);

// Raises the module's error for a failure: InvalidArgumentError for a refused argument (or a failure
// without a code, which only bad input causes), OperationError otherwise.
[[noreturn]] void ThrowError(const std::string& message, std::optional<HRESULT> hr, const std::string& path);

} // namespace Norvane::Lumis::Scanning::Python
