// The beamweaver Python module: every class of the class table as a Python type, renderings as numpy
// arrays, jobs loaded as the program loads them.
#include "class_types.h"
#include "enum_names.h"
#include "errors.h"
#include "python_values.h"
#include "scan.h"

#include "module/class_table.h"
#include "tools/job_file.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace Norvane::Lumis::Scanning::Python {

namespace {

// A job from a file (read with the program's limits) or from a dict, applied as the program applies it.
py::object LoadJob(const py::handle& job) {
    const Tool::Json parsed =
        py::isinstance<py::dict>(job) ? JobValue(job, nullptr, "") : Tool::ReadJobFile(FileSystemPath(job));
    const Tool::JobObject object = Tool::ApplyJob(parsed);
    return WrapObject(static_cast<IUnknown*>(object.object.Get()));
}

void AddEnumerators(py::module_& module) {
    for (const EnumeratorName& enumerator : EnumeratorNames())
        module.attr(std::string(enumerator.name).c_str()) = enumerator.value;
}

} // namespace

} // namespace Norvane::Lumis::Scanning::Python

PYBIND11_MODULE(beamweaver, module) {
    using namespace Norvane::Lumis::Scanning;
    using namespace Norvane::Lumis::Scanning::Python;
    module.doc() = "Beamweaver: scan patterns rendered into the exact points a beam instrument plays.";
    py::module_::import("numpy");
    RegisterComponents();
    RegisterErrors(module);
    RegisterScanTypes(module);
    RegisterClassTypes(module);
    AddEnumerators(module);
    module.def(
        "load_job", &LoadJob, py::arg("job"),
        "Builds the object a job describes, from a job file's path or from a dict, as the program does.");
}
