// Python values as job values: what a property or an argument given from Python passes to the library,
// converted by the same code that applies job files.
#pragma once

#include "platform/member_description.h"
#include "tools/job_json.h"

#include <pybind11/pybind11.h>

#include <string>

namespace Norvane::Lumis::Scanning::Python {

// None, booleans, integers, floats and strings as they are (anything with __index__ or __float__, such
// as a numpy scalar, as an integer or a float); tuples and lists as arrays, dicts as nested jobs. A dict
// naming one key twice, also in another case, is refused as in a job file; so are values nested deeper
// than a job may be, an object of the library inside a container (it is passed directly, not as a
// value) and anything else. A string that is an enumerator's name ("ScanType_Serpentine") stands for
// its number, except for a member known (type) to take a string; an integer-typed member refuses any
// other string. Failures raise InvalidArgumentError naming path.
Tool::Json JobValue(pybind11::handle value, const ParamType* type, const std::string& path);

// A path given as str or path-like object (os.fspath).
std::string FileSystemPath(pybind11::handle path);

// Raises InvalidArgumentError naming path when two keys of the dict differ only in case, since members
// are found without regard to case and the later value would silently replace the earlier one.
void CheckDistinctKeys(const pybind11::dict& members, const std::string& path);

} // namespace Norvane::Lumis::Scanning::Python
