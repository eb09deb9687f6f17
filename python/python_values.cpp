/*
 * Converts Python values into the Json values the job code takes, and checks dict keys the way job
 * files are checked. JobValue starts a Converter at depth 1; Convert branches on the Python type
 * and descends into lists, tuples and dicts, refusing any container at depth Tool::kMaxJobNesting.
 * Integers are range-checked, and a string may resolve to an enumerator's number depending on the
 * member's declared type. Every refusal goes through ThrowError without a code, so it surfaces as
 * InvalidArgumentError naming the path of the offending value.
 */
#include "python_values.h"

#include "enum_names.h"
#include "errors.h"
#include "library_object.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <unordered_map>

namespace py = pybind11;

namespace Norvane::Lumis::Scanning::Python {

namespace {

using Tool::Json;

// Passing no HRESULT makes ThrowError choose InvalidArgumentError.
[[noreturn]] void Refuse(const std::string& path, const std::string& reason) {
    ThrowError(reason, std::nullopt, path);
}

bool IsIntegerType(const ParamType* type) {
    return type != nullptr && dispatch_detail::IsIntegerType(type->vt);
}

// Signed 64-bit is tried first, and only values above LLONG_MAX try unsigned: 2**63 becomes a
// uint64, while 2**64 and -2**63-1 are refused.
Json IntegerValue(py::handle value, const std::string& path) {
    int overflow = 0;
    const long long signedValue = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    // -1 is both a valid result and the error marker, so PyErr_Occurred tells the two apart.
    if (overflow == 0 && !(signedValue == -1 && PyErr_Occurred()))
        return static_cast<std::int64_t>(signedValue);
    // The pending Python error from the failed conversion is cleared before trying again or
    // refusing.
    PyErr_Clear();
    if (overflow > 0) {
        const unsigned long long unsignedValue = PyLong_AsUnsignedLongLong(value.ptr());
        if (!(unsignedValue == ULLONG_MAX && PyErr_Occurred()))
            return static_cast<std::uint64_t>(unsignedValue);
        PyErr_Clear();
    }
    Refuse(path, "integer out of range");
}

// A member known to take a string gets the text as it is; elsewhere an enumerator's name is its number.
Json StringValue(const std::string& text, const ParamType* type, const std::string& path) {
    // With a null type, an enumerator name still resolves to its number, and any other text stays
    // a string.
    if (type != nullptr && type->vt == VT_BSTR)
        return text;
    if (const std::optional<std::int32_t> value = EnumeratorValue(text))
        return *value;
    // Example: "Fast" given to an integer-typed member is refused here rather than passed on as
    // text.
    if (IsIntegerType(type))
        Refuse(path, "\"" + text + "\" is not the name of an enumerator");
    return text;
}

// Folds case byte by byte, so "Width" and "WIDTH" give the same key.
std::string FoldedCase(std::string key) {
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

class Converter {
  public:
    Json Convert(py::handle value, const ParamType* type, const std::string& path, std::size_t depth) const;

  private:
    Json Array(py::handle sequence, const std::string& path, std::size_t depth) const;
    Json Object(py::handle mapping, const std::string& path, std::size_t depth) const;
};

Json Converter::Convert(py::handle value, const ParamType* type, const std::string& path,
                        std::size_t depth) const {
    if (value.is_none())
        return nullptr;
    // bool is checked before int because Python's bool is a subclass of int; otherwise True would
    // become 1.
    if (PyBool_Check(value.ptr()))
        return value.cast<bool>();
    if (PyLong_Check(value.ptr()))
        return IntegerValue(value, path);
    if (PyFloat_Check(value.ptr()))
        return value.cast<double>();
    if (PyUnicode_Check(value.ptr()))
        return StringValue(value.cast<std::string>(), type, path);
    // Elements are converted with a null type, so an enumerator name inside a container always
    // becomes its number.
    if (py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value))
        return Array(value, path, depth);
    if (py::isinstance<py::dict>(value))
        return Object(value, path, depth);
    if (py::isinstance<LibraryObject>(value))
        Refuse(path, "an object of the library is passed on its own, not inside a list, tuple or dict");
    // __index__ is checked before __float__, so integer-like objects such as numpy integers stay
    // integers even if they also convert to float.
    if (py::hasattr(value, "__index__"))
        return IntegerValue(py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr())), path);
    if (py::hasattr(value, "__float__"))
        return py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
    Refuse(path, "a value of type " +
                     py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>() +
                     " cannot be passed to the library");
}

Json Converter::Array(py::handle sequence, const std::string& path, std::size_t depth) const {
    // JobValue starts at depth 1 and each nested container adds one, so the refusal falls on the
    // container that would reach kMaxJobNesting.
    if (depth == Tool::kMaxJobNesting)
        Refuse(path, "lists, tuples and dicts nested deeper than " + std::to_string(Tool::kMaxJobNesting) +
                         " levels");
    Json array = Json::array();
    std::size_t index = 0;
    for (py::handle element : sequence) {
        array.push_back(Convert(element, nullptr, path + "[" + std::to_string(index) + "]", depth + 1));
        ++index;
    }
    return array;
}

Json Converter::Object(py::handle mapping, const std::string& path, std::size_t depth) const {
    if (depth == Tool::kMaxJobNesting)
        Refuse(path, "lists, tuples and dicts nested deeper than " + std::to_string(Tool::kMaxJobNesting) +
                         " levels");
    const auto members = py::reinterpret_borrow<py::dict>(mapping);
    // Keys are checked before any value is converted, so a refused dict converts nothing.
    CheckDistinctKeys(members, path);
    Json object = Json::object();
    for (auto [key, value] : members) {
        const std::string name = key.cast<std::string>();
        // Top-level keys have no prefix; nested ones are joined by dots, and list elements add an
        // index, e.g. "scan.areas[0]".
        const std::string child = path.empty() ? name : path + "." + name;
        object[name] = Convert(value, nullptr, child, depth + 1);
    }
    return object;
}

} // namespace

std::string FileSystemPath(py::handle path) {
    return py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
}

// Each folded key maps to the first spelling seen, so the refusal names both spellings; a
// non-string key is refused before any folding.
void CheckDistinctKeys(const py::dict& members, const std::string& path) {
    std::unordered_map<std::string, std::string> seen;
    for (auto [key, value] : members) {
        if (!PyUnicode_Check(key.ptr()))
            Refuse(path, "the keys of a job are strings");
        const std::string name = key.cast<std::string>();
        const auto [first, added] = seen.emplace(FoldedCase(name), name);
        if (!added)
            Refuse(path, "the key \"" + name + "\" appears twice (as \"" + first->second +
                             "\"; case does not matter)");
    }
}

// The top-level value counts as depth 1.
Json JobValue(py::handle value, const ParamType* type, const std::string& path) {
    return Converter{}.Convert(value, type, path, 1);
}

} // namespace Norvane::Lumis::Scanning::Python
