// Objects set up by JSON jobs as the command-line program reads them, so a test states an object's state in
// one line instead of a setter call each.
#pragma once

#include "tools/job_file.h"

#include <string>

namespace Norvane::testing {

// A new object of the class with the job's keys applied, as the interface asked for.
template <class I = IDispatch>
CComPtr<I> FromJob(const std::string& className, const std::string& job = "{}") {
    using Lumis::Scanning::Tool::Json;
    Json full = Json::object({{"class", className}});
    full.update(Json::parse(job));
    return QueryAs<I>(Lumis::Scanning::Tool::ApplyJob(full).object.Get());
}

// Applies the job's keys to an existing object.
inline void ApplyJob(IUnknown* object, const std::string& job) {
    Lumis::Scanning::Tool::ApplyJobKeys(object, Lumis::Scanning::Tool::Json::parse(job));
}

} // namespace Norvane::testing
