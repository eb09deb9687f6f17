// What the conformance suites read from any object without knowing its class: the classes a host can
// create, the interfaces an object answers, its readable state through its member tables.
#pragma once

#include "platform/class_factory.h"
#include "platform/dispatch_members.h"

#include <beamweaver/pattern.h>

#include <map>
#include <string>
#include <vector>

namespace conformance {

// Every creatable class: the library's class table and the sibling components' classes.
std::vector<ClassEntry> AllClasses();

// The interfaces the object answers, out of its automation interface chain and the library's other
// interfaces (cloning, exclusion, filtering, error information, enumeration).
std::vector<IID> AnsweredInterfaces(IUnknown* object);

// Descriptions of the member tables the object answers: its automation interface chain (root first)
// and the plain interfaces that have tables.
struct DescribedInterface {
    const InterfaceDescription* description;
    CComPtr<IUnknown> pointer; // the object queried for that interface
};
std::vector<DescribedInterface> DescribedInterfaces(IUnknown* object);

// The object's automation interface (the one IDispatch describes); null when it has none.
const InterfaceDescription* AutomationInterfaceOf(IUnknown* object);

// Every property the object's automation interface chain can read, as "Path" -> text; object values are
// read recursively ("RenderingProperties.PatternAlignmentsX.Range.Minimum"), a failing getter reads as
// its HRESULT. Two objects with equal snapshots look the same to every automation client.
using Snapshot = std::map<std::string, std::string>;
Snapshot ReadSnapshot(IUnknown* object);

// An object of the class, made by the job (a JSON object of its property and method names) as the
// command-line program makes it.
CComPtr<IDispatch> BuildObject(const std::string& className, const std::string& job);

// A 16 x 16 grid of exposing points over the whole DAC field, as the point filter leaves it.
std::vector<PatternPoint> FilteredGrid(IUnknown* object);

// Names of the top-level properties whose values differ between two snapshots.
std::vector<std::string> DifferingProperties(const Snapshot& a, const Snapshot& b);

} // namespace conformance
