// One object of the library as Python sees it: its members, found in the object's member tables, are
// read, set and called by name, with the conversions job files use.
#pragma once

#include "tools/automation_object.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::Lumis::Scanning::Python {

class LibraryObject {
  public:
    // className is the class of the table the object belongs to, or its automation interface's name
    // where no class of the table is known for it.
    LibraryObject(CComPtr<IUnknown> object, std::string className);

    IUnknown* Unknown() const { return object_.Get(); }
    const std::string& ClassName() const { return className_; }
    const Tool::AutomationObject& Automation() const { return *automation_; }

    // A property's value, or a callable for a method; AttributeError when there is no such member.
    pybind11::object Get(std::string_view name) const;
    // Sets a property (an object of the library directly, anything else as a job value); a method is
    // called as a job key calls it only when allowMethods is set, as keyword arguments of a constructor do.
    void Set(std::string_view name, pybind11::handle value, bool allowMethods) const;
    // Calls a method with its arguments in declaration order and returns its result.
    pybind11::object Call(const DispatchMember& member, pybind11::args arguments) const;

    // The members' names, in the interface chain's order.
    std::vector<std::string> MemberNames() const;

  private:
    const DispatchMember& Member(std::string_view name) const;
    void PutObject(const DispatchMember& member, const LibraryObject& value) const;
    void CallPerElement(const DispatchMember& member, pybind11::handle calls) const;

    CComPtr<IUnknown> object_;
    std::string className_;
    std::shared_ptr<const Tool::AutomationObject> automation_;
};

// What the library hands back, as Python values: None, numbers, booleans and strings; geometry values
// (coordinates, rectangles, ranges, sizes, matrices) as tuples of their fields; any other object as an
// object of its class.
pybind11::object PythonValue(const VARIANT& value);

// An object of the library as an instance of the module's type for its class.
pybind11::object WrapObject(CComPtr<IUnknown> object);

} // namespace Norvane::Lumis::Scanning::Python
