// The module's types: beamweaver.Object, and one subclass of it per class of the class table, named as
// the class and documented with its members, so every class the table registers is reachable from
// Python without code of its own.
#pragma once

#include "library_object.h"

#include <pybind11/pybind11.h>

#include <string>

namespace Norvane::Lumis::Scanning::Python {

// Defines Object, the class types and create(name, **members).
void RegisterClassTypes(pybind11::module_& module);

// A new object of the class named (coclass name or ProgID), with the members given set in their order.
pybind11::object CreateObject(const std::string& className, const pybind11::kwargs& members);

} // namespace Norvane::Lumis::Scanning::Python
