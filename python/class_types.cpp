/*
 * Exposes each library class to Python as a subclass of beamweaver.Object, and maps objects the
 * library hands back onto those subclasses. RegisterClassTypes first defines Object over
 * LibraryObject. Then, for every class-table entry, it creates one throwaway object to read its
 * automation members, records the class's interface id in a shared list, and builds a subclass
 * whose docstring lists those members and whose __init__ passes the class name on. WrapObject and
 * CreateObject import the beamweaver module and look types up on it, so they work only after
 * RegisterClassTypes has run on that module.
 */
#include "class_types.h"

#include "errors.h"
#include "python_values.h"
#include "scan.h"

#include "module/class_table.h"
#include "tools/job_file.h"

#include <pybind11/eval.h>

#include <utility>
#include <vector>

namespace py = pybind11;

namespace Norvane::Lumis::Scanning::Python {

namespace {

// What Object.__init__ takes to wrap an object the library handed back.
struct ExistingObject {
    // The reference the wrapper keeps; Object.__init__ builds the LibraryObject from it and from
    // the class name.
    CComPtr<IUnknown> object;
    std::string className;
};

// Each class's automation interface, to give an object the library hands back the type of its class.
std::vector<std::pair<IID, std::string>>& ClassesByInterface() {
    // Function-local static. DefineClassType appends to it once per class-table entry during
    // registration, and afterwards only ClassOf reads it.
    static std::vector<std::pair<IID, std::string>> classes;
    return classes;
}

// The class whose objects answer iid as their automation interface; empty when none or several do.
std::string ClassOf(const IID& iid) {
    // An interface answered by two classes is ambiguous: the loop returns empty at the second
    // match, and WrapObject then falls back to plain Object named after the interface.
    std::string found;
    for (const auto& [interface, name] : ClassesByInterface()) {
        if (!(interface == iid))
            continue;
        if (!found.empty())
            return {};
        found = name;
    }
    return found;
}

// Maps a variant type to the word shown in docstrings; any type not listed, including the integer
// and enumeration types, reads as "int".
const char* TypeWord(const ParamType& type) {
    switch (type.vt) {
    case VT_R4:
    case VT_R8:
        return "float";
    case VT_BOOL:
        return "bool";
    case VT_BSTR:
        return "str";
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return "object";
    case VT_VARIANT:
        return "value";
    default:
        return "int";
    }
}

// A method named Move with parameters VT_R8 and VT_BSTR and result VT_I4 reads "Move(float, str)
// -> int"; a VT_EMPTY result gives no arrow.
std::string Signature(const MemberDescription& method) {
    std::string text = std::string(method.name) + "(";
    for (std::size_t i = 0; i < method.params.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::string(TypeWord(method.params[i]));
    text += ")";
    if (method.result.vt != VT_EMPTY)
        text += std::string(" -> ") + TypeWord(method.result);
    return text;
}

std::string PropertyLine(const DispatchMember& member) {
    // A property entry has a getter, a setter or both; its type comes from the getter's result,
    // otherwise from the setter's first parameter.
    const ParamType type = member.get != nullptr ? member.get->result : member.put->params[0];
    const char* access = member.put == nullptr   ? "read-only"
                         : member.get == nullptr ? "write-only"
                                                 : "read/write";
    return std::string(member.name) + ": " + TypeWord(type) + " (" + access + ")";
}

std::string ClassDoc(const std::string& name, const Tool::AutomationObject& automation) {
    std::string properties;
    std::string methods;
    // Entries with a method descriptor go under Methods and all others under Properties, in table
    // order, each line indented four spaces.
    for (const DispatchMember& member : automation.Members()) {
        if (member.method != nullptr)
            methods += "    " + Signature(*member.method) + "\n";
        else
            properties += "    " + PropertyLine(member) + "\n";
    }
    return name + " (" + automation.InterfaceName() +
           "): members are read, set and called by name, without regard to case; geometry values are "
           "tuples, nested objects dicts of their members or objects, enumerations names or numbers.\n\n"
           "Properties:\n" +
           properties + "\nMethods:\n" + methods;
}

// Imports the module on every call; an empty name, or one without a registered type, yields the
// plain Object type.
py::object TypeFor(const std::string& className) {
    const py::module_ module = py::module_::import("beamweaver");
    if (!className.empty() && py::hasattr(module, className.c_str()))
        return module.attr(className.c_str());
    return module.attr("Object");
}

void ApplyMembers(const LibraryObject& object, const py::kwargs& members) {
    CheckDistinctKeys(members, object.ClassName());
    // Members are set one by one in keyword order, and only after the key check has passed for all
    // of them.
    for (auto [name, value] : members)
        object.Set(name.cast<std::string>(), value, true);
}

LibraryObject NewLibraryObject(const std::string& className, const py::kwargs& members) {
    // Checked against the class table before any job is applied, so an unknown name raises the
    // "class" error.
    if (FindClassByName(className) == nullptr)
        ThrowError("unknown class \"" + className + "\"", std::nullopt, "class");
    // The object is made through a one-key job ({"class": name}) and is named by the class the job
    // reports, not by the argument.
    Tool::Json job = Tool::Json::object();
    job["class"] = className;
    const Tool::JobObject created = Tool::ApplyJob(job);
    LibraryObject object(static_cast<IUnknown*>(created.object.Get()), created.className);
    ApplyMembers(object, members);
    return object;
}

// The members from the tables and the attributes of the object's Python type.
py::list Directory(const py::object& self, const LibraryObject& object) {
    py::list names;
    for (const std::string& name : object.MemberNames())
        names.append(name);
    for (py::handle name : py::module_::import("builtins").attr("dir")(py::type::handle_of(self)))
        names.append(name);
    return names;
}

void DefineObjectType(py::module_& module) {
    // Registered only so the first __init__ overload can take it; it is constructed from C++
    // alone, in WrapObject.
    py::class_<ExistingObject>(module, "_ExistingObject");
    py::class_<LibraryObject>(module, "Object",
                              "An object of the library. Its members, read from the library's member tables, "
                              "are its attributes; see help() of its class.")
        .def(py::init([](const ExistingObject& existing) {
            return LibraryObject(existing.object, existing.className);
        }))
        .def(py::init(&NewLibraryObject), py::arg("class_name"))
        .def("__getattr__", [](const LibraryObject& self, const std::string& name) { return self.Get(name); })
        .def("__setattr__", [](const LibraryObject& self, const std::string& name,
                               py::handle value) { self.Set(name, value, false); })
        .def("__dir__", [](py::object self) { return Directory(self, self.cast<const LibraryObject&>()); })
        .def("__repr__",
             [](const LibraryObject& self) { return "<beamweaver." + self.ClassName() + " object>"; })
        .def_property_readonly("class_name", &LibraryObject::ClassName,
                               "The object's class in the class table.")
        .def(
            "render", &RenderObject,
            "Validates and renders the pattern; an invalid pattern raises OperationError with the validation "
            "description.");
}

// A class type's __init__: Object.__init__ with the class's name. A Python function, since pybind11 takes
// a compiled __init__ of a class it knows for a constructor of its own.
py::object ClassInitializer(const py::object& base, const std::string& className) {
    // The generated function sees Object and class_name as its globals, fixed to this class when
    // the function is made.
    py::dict scope;
    scope["Object"] = base;
    scope["class_name"] = className;
    py::exec("def __init__(self, **members):\n"
             "    Object.__init__(self, class_name, **members)\n",
             scope);
    py::object initializer = scope["__init__"];
    initializer.attr("__doc__") =
        "Creates a " + className + " and sets the members given as keywords, in their order.";
    return initializer;
}

void DefineClassType(py::module_& module, const ClassEntry& entry) {
    // Each class is instantiated once at import time, only to read its member table for the
    // docstring and the interface id.
    const Tool::AutomationObject automation = NewLibraryObject(entry.name, py::kwargs()).Automation();
    ClassesByInterface().emplace_back(automation.InterfaceId(), entry.name);
    py::dict attributes;
    attributes["__doc__"] = ClassDoc(entry.name, automation);
    attributes["__module__"] = "beamweaver";
    attributes["__slots__"] = py::tuple();
    const py::object base = module.attr("Object");
    // Calling Object's metaclass with a name, bases and attributes builds the subclass the way a
    // class statement would.
    const py::object type = py::type::handle_of(base)(entry.name, py::make_tuple(base), attributes);
    type.attr("__init__") = ClassInitializer(base, entry.name);
    module.attr(entry.name.c_str()) = type;
}

} // namespace

py::object WrapObject(CComPtr<IUnknown> object) {
    const Tool::AutomationObject automation(object, "value");
    std::string className = ClassOf(automation.InterfaceId());
    const py::object type = TypeFor(className);
    // __new__ plus an explicit Object.__init__ skips the subclass's __init__, which would create a
    // new library object instead of wrapping this one.
    py::object instance = type.attr("__new__")(type);
    py::module_::import("beamweaver")
        .attr("Object")
        .attr("__init__")(instance,
                          ExistingObject{object, className.empty() ? automation.InterfaceName() : className});
    return instance;
}

py::object CreateObject(const std::string& className, const py::kwargs& members) {
    const ClassEntry* entry = FindClassByName(className);
    if (entry == nullptr)
        ThrowError("unknown class \"" + className + "\"", std::nullopt, "class");
    // Going through the registered type runs its __init__, so create() and a direct call of the
    // class build the same object, named as in the table even when a ProgID was given.
    const py::object type = TypeFor(entry->name);
    return type(**members);
}

void RegisterClassTypes(py::module_& module) {
    // Object must exist first, since DefineClassType reads it from the module as the base of each
    // class type.
    DefineObjectType(module);
    for (const ClassEntry& entry : BeamweaverClassTable())
        DefineClassType(module, entry);
    module.def("create", &CreateObject, py::arg("class_name"),
               "Creates an object of the class named (its name or ProgID) and sets the members given as "
               "keywords: create(\"PatternLine\", Begin=(0.1, 0.8), End=(0.9, 0.2), Pitch=1e-3).");
}

} // namespace Norvane::Lumis::Scanning::Python
