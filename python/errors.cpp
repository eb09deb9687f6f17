/*
 * Creates the module's exception classes at run time and maps C++ failures onto them.
 * RegisterErrors builds Error, then InvalidArgumentError and OperationError on top of it, stores
 * all three on the module and installs a pybind11 translator. ThrowError throws a private
 * RaisedError; the translator turns it, Tool::CallError or Tool::ToolError into an instance of the
 * matching class, with its hresult and path set. RegisterErrors must run first, because Raise
 * looks the classes up by name on the imported module.
 */
#include "errors.h"

#include "tools/tool_error.h"

#include <cstdint>

namespace py = pybind11;

namespace Norvane::Lumis::Scanning::Python {

namespace {

// A Python exception raised from C++ code: pybind11 sets it as the current error when it propagates.
class RaisedError {
  public:
    RaisedError(std::string message, std::optional<HRESULT> hr, std::string path)
        : message_(std::move(message)), hr_(hr), path_(std::move(path)) {}

    void Raise(const py::module_& module) const;

  private:
    std::string message_;
    std::optional<HRESULT> hr_;
    std::string path_;
};

// These HRESULTs report a bad argument: its type, value, name, count or pointer. Any other code
// counts as a failed operation.
bool IsArgumentRefusal(HRESULT hr) {
    switch (hr) {
    case E_INVALIDARG:
    case E_POINTER:
    case DISP_E_TYPEMISMATCH:
    case DISP_E_OVERFLOW:
    case DISP_E_PARAMNOTFOUND:
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_UNKNOWNNAME:
        return true;
    default:
        return false;
    }
}

void RaisedError::Raise(const py::module_& module) const {
    // A missing code counts as a refused argument, so failures raised with std::nullopt, such as
    // conversion refusals, become InvalidArgumentError.
    const bool argument = !hr_ || IsArgumentRefusal(*hr_);
    const py::object type = module.attr(argument ? "InvalidArgumentError" : "OperationError");
    py::object error = type(message_);
    error.attr("hresult") =
        hr_ ? py::object(py::int_(static_cast<std::uint32_t>(*hr_))) : py::object(py::none());
    error.attr("path") = path_;
    // This only sets the pending Python error; when the translator returns normally, pybind11 lets
    // that error propagate to Python.
    PyErr_SetObject(type.ptr(), error.ptr());
}

// Calling type(name, bases, dict) builds the class as a class statement would. The class-level
// hresult None and path "" are defaults for instances created without Raise.
py::object NewExceptionType(const py::module_& module, const char* name, py::tuple bases, const char* doc) {
    py::dict attributes;
    attributes["__doc__"] = doc;
    attributes["__module__"] = module.attr("__name__");
    attributes["hresult"] = py::none();
    attributes["path"] = "";
    return py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type))(name, bases,
                                                                                         attributes);
}

} // namespace

void RegisterErrors(py::module_& module) {
    const py::object error = NewExceptionType(
        module, "Error", py::make_tuple(py::handle(PyExc_Exception)),
        "A failure the library reported: str() is its text, hresult its code (None where it gave none) and "
        "path where it happened.");
    module.attr("Error") = error;
    module.attr("InvalidArgumentError") =
        NewExceptionType(module, "InvalidArgumentError", py::make_tuple(error, py::handle(PyExc_ValueError)),
                         "A value, argument or job the library refused.");
    module.attr("OperationError") =
        NewExceptionType(module, "OperationError", py::make_tuple(error, py::handle(PyExc_RuntimeError)),
                         "A call the library could not carry out, such as rendering an invalid pattern.");
    py::register_exception_translator([](std::exception_ptr thrown) {
        // The module is looked up by its import name on each translation rather than captured at
        // registration.
        const py::module_ self = py::module_::import("beamweaver");
        try {
            std::rethrow_exception(thrown);
        } catch (const RaisedError& raised) {
            raised.Raise(self);
        } catch (const Tool::CallError& failed) {
            RaisedError(failed.Reason(), failed.Code(), failed.Where()).Raise(self);
        } catch (const Tool::ToolError& refused) {
            // A ToolError carries no code, so it always becomes InvalidArgumentError with an empty
            // path.
            RaisedError(refused.what(), std::nullopt, "").Raise(self);
        }
    });
}

void ThrowError(const std::string& message, std::optional<HRESULT> hr, const std::string& path) {
    throw RaisedError(message, hr, path);
}

} // namespace Norvane::Lumis::Scanning::Python
