/*
 * Wraps a library object behind its automation member table, so that Python can read, set and call
 * its members by name, and converts what the library returns into Python values. Get reads a
 * property through its getter or returns a bound callable for a method. Set passes a library
 * object straight to the property's setter and sends every other value through JobValue and
 * Tool::ApplyJobKeys as a one-key job, so job-file rules apply. Call converts each argument and
 * checks the call's outcome. PythonValue maps VARIANTs to numbers, strings, tuples for geometry
 * interfaces, or wrapped objects.
 */
#include "library_object.h"

#include "class_types.h"
#include "python_values.h"

#include "tools/job_file.h"
#include "tools/tool_error.h"

#include <beamweaver/comtypes.h>

#include <algorithm>

namespace py = pybind11;

namespace Norvane::Lumis::Scanning::Python {

namespace {

// The value interfaces a job writes as arrays of their fields; Python reads them back as tuples.
const IID* const kGeometryValues[] = {
    &ICoordinateFloat::iid, &IRectangleFloat::iid,         &IRectangleInt::iid, &IRangeInt::iid,
    &ISize2DInt::iid,       &ITransformationMatrix2D::iid, &ISizeInt::iid,
};

// Matches the object's interface id against each IID in kGeometryValues.
bool IsGeometryValue(const Tool::AutomationObject& object) {
    return std::any_of(std::begin(kGeometryValues), std::end(kGeometryValues),
                       [&](const IID* iid) { return *iid == object.InterfaceId(); });
}

// Both object variant types yield an IUnknown pointer; any other variant type yields null, which
// ObjectValue turns into None.
CComPtr<IUnknown> ObjectIn(const VARIANT& value) {
    if (value.vt == VT_DISPATCH)
        return static_cast<IUnknown*>(value.pdispVal);
    return value.vt == VT_UNKNOWN ? CComPtr<IUnknown>(value.punkVal) : CComPtr<IUnknown>();
}

CComVariant GetValue(const Tool::AutomationObject& object, const DispatchMember& member) {
    CComVariant value;
    // CheckOutcome gets the getter's result type and the member name, so a failure reports that
    // member as its path.
    Tool::CheckOutcome(object.Get(member, &value), member.get->result, std::string(member.name));
    return value;
}

// The tuple holds each settable property's value, read through its getter, in the order
// SettableProperties returns them.
py::tuple GeometryTuple(const Tool::AutomationObject& value) {
    const std::vector<const DispatchMember*> fields = value.SettableProperties();
    py::tuple tuple(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        tuple[i] = PythonValue(GetValue(value, *fields[i]));
    return tuple;
}

// Only IDispatch objects can match a geometry interface; every other non-null object is wrapped as
// an instance of the module's type.
py::object ObjectValue(CComPtr<IUnknown> object) {
    if (!object)
        return py::none();
    if (QueryAs<IDispatch>(object.Get())) {
        const Tool::AutomationObject automation(object, "value");
        if (IsGeometryValue(automation))
            return GeometryTuple(automation);
    }
    return WrapObject(object);
}

// A dispatch-typed parameter gets the object's IDispatch through QueryAs; any other parameter gets
// its IUnknown.
CComVariant ObjectArgument(const ParamType& type, const LibraryObject& value) {
    if (type.vt == VT_DISPATCH)
        return CComVariant(QueryAs<IDispatch>(value.Unknown()).Get());
    return CComVariant(value.Unknown());
}

// Set uses this to let a getter-only property of object type pass the read-only check, so a job
// value can still reach it through ApplyJobKeys.
bool IsObjectType(const ParamType& type) {
    return type.vt == VT_DISPATCH || type.vt == VT_UNKNOWN;
}

std::string MemberPath(const DispatchMember& member) {
    return std::string(member.name);
}

} // namespace

// automation_ is shared, so copies of this object, such as the one a method callable captures, use
// the same member table.
LibraryObject::LibraryObject(CComPtr<IUnknown> object, std::string className)
    : object_(std::move(object)), className_(std::move(className)),
      automation_(std::make_shared<const Tool::AutomationObject>(object_, className_)) {}

const DispatchMember& LibraryObject::Member(std::string_view name) const {
    const DispatchMember* member = automation_->Find(name);
    if (member == nullptr)
        throw py::attribute_error(className_ + " has no member " + std::string(name));
    return *member;
}

py::object LibraryObject::Get(std::string_view name) const {
    const DispatchMember& member = Member(name);
    if (member.method != nullptr) {
        // The callable captures a copy, which keeps the COM object and its member table alive for
        // as long as Python holds the callable.
        const LibraryObject self = *this;
        return py::cpp_function([self, &member](py::args arguments) { return self.Call(member, arguments); },
                                py::name(member.method->name));
    }
    // Methods have already returned above, so only a property with no getter ends up here.
    if (member.get == nullptr)
        throw py::attribute_error(className_ + "." + std::string(member.name) + " can be set but not read");
    return PythonValue(GetValue(*automation_, member));
}

void LibraryObject::PutObject(const DispatchMember& member, const LibraryObject& value) const {
    // The setter's first parameter type decides whether the object goes in as IDispatch or
    // IUnknown.
    const ParamType type = member.put->params[0];
    Tool::CheckOutcome(automation_->Put(member, ObjectArgument(type, value)), type, MemberPath(member));
}

// A method given as a keyword argument takes what a job key takes: one call per element, an element
// being the one argument or a tuple of them.
void LibraryObject::CallPerElement(const DispatchMember& member, py::handle calls) const {
    // A method without parameters is called once, whatever value was given.
    if (member.method->params.empty()) {
        Call(member, py::args());
        return;
    }
    for (py::handle call : calls) {
        // With one parameter, [1, 2] makes two calls with 1 and then 2; with two parameters, [(1,
        // 2), (3, 4)] makes two calls with those pairs.
        if (member.method->params.size() == 1)
            Call(member, py::make_tuple(call));
        else
            Call(member, py::tuple(py::reinterpret_borrow<py::object>(call)));
    }
}

void LibraryObject::Set(std::string_view name, py::handle value, bool allowMethods) const {
    const DispatchMember& member = Member(name);
    if (member.method != nullptr && !allowMethods)
        throw py::attribute_error(className_ + "." + std::string(member.name) + " is a method");
    if (member.put == nullptr && member.method == nullptr && !IsObjectType(member.get->result))
        throw py::attribute_error(className_ + "." + std::string(member.name) + " is read-only");
    // A library object bypasses job conversion because JobValue refuses library objects.
    if (member.put != nullptr && py::isinstance<LibraryObject>(value)) {
        PutObject(member, value.cast<const LibraryObject&>());
        return;
    }
    const ParamType* type = member.put != nullptr ? &member.put->params[0] : nullptr;
    // Dicts and strings are iterable but are excluded here, so each goes through the job path as a
    // single value.
    if (member.method != nullptr && !py::isinstance<py::dict>(value) && !py::isinstance<py::str>(value) &&
        py::hasattr(value, "__iter__") && !member.method->params.empty()) {
        CallPerElement(member, value);
        return;
    }
    // Any other value becomes the one-key job {name: value} applied to the object. For a method,
    // type is null, so a string there is looked up as an enumerator without the integer check.
    Tool::Json job = Tool::Json::object();
    job[std::string(member.name)] = JobValue(value, type, MemberPath(member));
    Tool::ApplyJobKeys(object_, job);
}

py::object LibraryObject::Call(const DispatchMember& member, py::args arguments) const {
    const auto& params = member.method->params;
    const std::string path = MemberPath(member);
    // The argument count must match exactly; no parameter has a default.
    if (arguments.size() != params.size())
        throw py::type_error(path + "() takes " + std::to_string(params.size()) + " argument(s), " +
                             std::to_string(arguments.size()) + " given");
    std::vector<CComVariant> values;
    for (std::size_t i = 0; i < params.size(); ++i) {
        // A one-parameter method reports errors under its own name; otherwise the argument's index
        // is appended, e.g. "Move[1]".
        const std::string where = params.size() == 1 ? path : path + "[" + std::to_string(i) + "]";
        if (py::isinstance<LibraryObject>(arguments[i]))
            values.push_back(ObjectArgument(params[i], arguments[i].cast<const LibraryObject&>()));
        else
            values.push_back(Tool::JobArgument(params[i], JobValue(arguments[i], &params[i], where), where));
    }
    CComVariant result;
    // CallAndCheck raises on failure; on success it fills result, which is converted for the
    // return.
    Tool::CallAndCheck(*automation_, member, values, path, &result);
    return PythonValue(result);
}

std::vector<std::string> LibraryObject::MemberNames() const {
    std::vector<std::string> names;
    for (const DispatchMember& member : automation_->Members())
        names.emplace_back(member.name);
    return names;
}

// Variant types not listed here, VT_EMPTY among them, become None.
py::object PythonValue(const VARIANT& value) {
    switch (value.vt) {
    case VT_I1:
        return py::int_(value.cVal);
    case VT_UI1:
        return py::int_(value.bVal);
    case VT_I2:
        return py::int_(value.iVal);
    case VT_UI2:
        return py::int_(value.uiVal);
    case VT_I4:
        return py::int_(value.lVal);
    case VT_UI4:
        return py::int_(value.ulVal);
    case VT_I8:
        return py::int_(value.llVal);
    case VT_UI8:
        return py::int_(value.ullVal);
    case VT_R4:
        return py::float_(static_cast<double>(value.fltVal));
    case VT_R8:
        return py::float_(value.dblVal);
    case VT_BOOL:
        // Any value other than VARIANT_FALSE counts as true.
        return py::bool_(value.boolVal != VARIANT_FALSE);
    case VT_BSTR:
        return py::str(CComBSTR::Copy(value.bstrVal).Utf8());
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return ObjectValue(ObjectIn(value));
    default:
        return py::none();
    }
}

} // namespace Norvane::Lumis::Scanning::Python
