// Applying a job: creating the object a job file names and setting its members through the object's
// automation interface, by name and in file order. The program knows no class of the library: it reads
// each member's type from the interface's own description.
//
// Values: numbers, booleans and strings are passed as they are and converted by the automation layer.
// A member that takes an object accepts
//   - an array: the values of the object's settable properties in the interface's own order
//     (a coordinate [x, y], a rectangle [left, top, right, bottom], a range [minimum, maximum], ...),
//   - an object: a nested job, whose "class" may be left out where the member's type fixes the class,
//   - null: no object.
// An object without "class" starts from the member's current value (its getter hands out a new copy) or,
// where there is no getter or no value, from a new object of the default class of the member's
// interface; its keys are applied and the object is put, as the library's own clients do.
// A read-only property whose value is an object (a wobble's "X" and "Y" axes) is set in place: its
// current object takes the nested keys or the array of values and is not put back; "class" cannot be
// given there.
// A key naming a method with one argument takes an array and calls the method once per element.
// A point list takes "Points": [[x, y, dwell, flags], ...], its records in order (job_points.h).
#pragma once

#include "tools/job_json.h"

#include "platform/com_ptr.h"
#include "platform/dispatch.h"
#include "tools/automation_object.h"

#include <span>
#include <string>

namespace Norvane::Lumis::Scanning::Tool {

struct JobObject {
    CComPtr<IDispatch> object;
    std::string className; // the class as registered ("PatternLine"), whichever name the job used
};

// Creates the object named by the job's "class" (a coclass name or ProgID) and applies every other key.
// A failure throws ToolError "<JSON path>: <reason>", with the library's error text and HRESULT where
// the library refused a value: "RenderingProperties.PatternAlignmentsX.Range: Range values not correct
// (0x80070057)".
JobObject ApplyJob(const Json& job);

// Applies every key of the job but "class" to an existing object, as ApplyJob does to the one it creates;
// failures throw as there, and the keys applied before the failing one stay applied.
void ApplyJobKeys(IUnknown* object, const Json& job);

// One argument of a method call, converted from a job value as a method key converts it (an object
// without "class" starts from a new object of the parameter type's default class).
CComVariant JobArgument(const ParamType& type, const Json& value, const std::string& path);

// Throws CallError "<path>: <reason> (0x...)" for a failed call of a member taking a value of the given
// type, the reason the library's text or the automation layer's refusal in words.
void CheckOutcome(const CallOutcome& outcome, const ParamType& type, const std::string& path);

// Calls a method with its arguments in declaration order; a failure throws CallError naming path, or
// path[i] for the argument i the automation layer refused.
void CallAndCheck(const AutomationObject& target, const DispatchMember& member,
                  std::span<const CComVariant> arguments, const std::string& path, VARIANT* result = nullptr);

} // namespace Norvane::Lumis::Scanning::Tool
