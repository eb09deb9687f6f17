#include "tools/job_file.h"

#include "platform/class_factory.h"
#include "tools/automation_object.h"
#include "tools/job_points.h"
#include "tools/json_value.h"
#include "tools/library_call.h"
#include "tools/tool_error.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

std::string Child(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Element(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw ToolError(path + ": " + reason);
}

bool IsObjectType(const ParamType& type) {
    return type.vt == VT_DISPATCH || type.vt == VT_UNKNOWN;
}

std::string WrongType(const ParamType& type) {
    return std::string("value of the wrong type, expected ") + ExpectedValue(type.vt);
}

std::string ReasonFor(const CallOutcome& outcome, const ParamType& type) {
    if (outcome.libraryError)
        return FailureText(outcome.text, "value refused");
    switch (outcome.hr) {
    case DISP_E_TYPEMISMATCH:
        return WrongType(type);
    case DISP_E_OVERFLOW:
        return "value out of range";
    default:
        return "call failed";
    }
}

[[noreturn]] void FailCall(const std::string& path, const CallOutcome& outcome, const ParamType& type) {
    throw CallError(path, ReasonFor(outcome, type), outcome.hr);
}

// Where an object-valued member gets its current value from: the owner's getter of the member, if any.
struct CurrentValue {
    const AutomationObject* owner = nullptr;
    const DispatchMember* member = nullptr;
};

const ClassEntry& ResolveClass(const Json& name, const std::string& path) {
    if (!name.is_string())
        Fail(path, "expected a class name or ProgID string");
    const ClassEntry* entry = FindClassByName(name.get<std::string>());
    if (entry == nullptr)
        Fail(path, "unknown class \"" + name.get<std::string>() + "\"");
    return *entry;
}

CComPtr<IUnknown> CreateObject(const ClassEntry& entry, const std::string& path) {
    CComPtr<IUnknown> object;
    const HRESULT hr =
        CoCreateInstance(entry.clsid, nullptr, CLSCTX_ALL, IUnknown::iid, reinterpret_cast<void**>(&object));
    if (FAILED(hr))
        throw CallError(
            path, "cannot create " + entry.name + ": " + FailureText(TakeErrorText(), "creation failed"), hr);
    return object;
}

CComPtr<IUnknown> CreateNamedObject(const ParamType& type, const Json& name, const std::string& path) {
    const ClassEntry& entry = ResolveClass(name, Child(path, "class"));
    CComPtr<IUnknown> object = CreateObject(entry, Child(path, "class"));
    CComPtr<IUnknown> typed;
    if (FAILED(object->QueryInterface(*type.iid, reinterpret_cast<void**>(&typed))))
        Fail(Child(path, "class"), entry.name + " is not of the type this member takes");
    return object;
}

CComPtr<IUnknown> CreateDefaultObject(const ParamType& type, const std::string& path) {
    const ClassEntry* entry = FindDefaultClass(*type.iid);
    if (entry == nullptr)
        Fail(path, "no \"class\" given, and the member's type has no default class to create");
    return CreateObject(*entry, path);
}

CComPtr<IUnknown> ObjectIn(const VARIANT& value) {
    if (value.vt == VT_DISPATCH)
        return static_cast<IUnknown*>(value.pdispVal);
    if (value.vt == VT_UNKNOWN)
        return value.punkVal;
    return nullptr;
}

// The object the owner's getter of member hands out; null when it holds none.
CComPtr<IUnknown> CurrentObject(const AutomationObject& owner, const DispatchMember& member,
                                const std::string& path) {
    CComVariant value;
    const CallOutcome outcome = owner.Get(member, &value);
    if (!outcome.Succeeded())
        throw CallError(path, "reading the current value failed: " + FailureText(outcome.text, "call failed"),
                        outcome.hr);
    return ObjectIn(value);
}

// The member's current value when it has a getter and holds an object, else a new default object.
CComPtr<IUnknown> CurrentOrDefaultObject(const ParamType& type, const CurrentValue& current,
                                         const std::string& path) {
    if (current.member != nullptr && current.member->get != nullptr)
        if (CComPtr<IUnknown> object = CurrentObject(*current.owner, *current.member, path))
            return object;
    return CreateDefaultObject(type, path);
}

CComVariant ObjectVariant(const ParamType& type, IUnknown* object) {
    if (type.vt == VT_DISPATCH)
        return CComVariant(QueryAs<IDispatch>(object).Get());
    return CComVariant(object);
}

CComPtr<IUnknown> ApplyKeys(CComPtr<IUnknown> object, const Json& job, const std::string& path,
                            const std::string& where);
void ApplyPositional(IUnknown* object, const Json& values, const std::string& path);

CComVariant ValueFor(const ParamType& type, const Json& value, const std::string& path,
                     const CurrentValue& current) {
    if (!IsObjectType(type)) {
        std::optional<CComVariant> scalar = ScalarVariant(value);
        if (!scalar)
            Fail(path, WrongType(type));
        return *scalar;
    }
    if (value.is_null())
        return ObjectVariant(type, nullptr);
    if (value.is_array()) {
        CComPtr<IUnknown> object = CurrentOrDefaultObject(type, current, path);
        ApplyPositional(object, value, path);
        return ObjectVariant(type, object);
    }
    if (value.is_object()) {
        const auto name = value.find("class");
        CComPtr<IUnknown> object = name != value.end() ? CreateNamedObject(type, *name, path)
                                                       : CurrentOrDefaultObject(type, current, path);
        return ObjectVariant(type, ApplyKeys(object, value, path, path));
    }
    Fail(path, WrongType(type));
}

void SetProperty(const AutomationObject& target, const DispatchMember& member, const Json& value,
                 const std::string& path) {
    if (member.put->params.size() != 1)
        Fail(path, "a property with arguments cannot be set from a job");
    const ParamType type = member.put->params[0];
    const CComVariant argument = ValueFor(type, value, path, CurrentValue{&target, &member});
    CheckOutcome(target.Put(member, argument), type, path);
}

// A read-only property holding an object is changed where it is: the object its getter hands out takes
// the keys (or the positional values) and is not put back, since there is no setter to put it with.
void SetInPlace(const AutomationObject& target, const DispatchMember& member, const Json& value,
                const std::string& path) {
    if (!value.is_object() && !value.is_array())
        Fail(path, std::string("read-only property of ") + target.InterfaceName() +
                       ": its object takes a JSON object of its keys or an array of its property values");
    if (value.is_object() && value.contains("class"))
        Fail(Child(path, "class"), "a read-only property keeps its own object; no class can be given");
    CComPtr<IUnknown> object = CurrentObject(target, member, path);
    if (!object)
        Fail(path, std::string("read-only property of ") + target.InterfaceName() + " without an object");
    if (value.is_array())
        ApplyPositional(object, value, path);
    else
        ApplyKeys(object, value, path, path);
}

// The arguments of one call: its one value, or an array with a value per parameter.
std::vector<CComVariant> ArgumentsOf(const MemberDescription& method, const Json& call,
                                     const std::string& path) {
    const auto& params = method.params;
    if (params.size() == 1)
        return {ValueFor(params[0], call, path, CurrentValue{})};
    if (!call.is_array() || call.size() != params.size())
        Fail(path, "expected an array of the method's " + std::to_string(params.size()) + " arguments");
    std::vector<CComVariant> arguments;
    for (std::size_t i = 0; i < params.size(); ++i)
        arguments.push_back(ValueFor(params[i], call[i], Element(path, i), CurrentValue{}));
    return arguments;
}

// The object a call handed back when it is of the caller's own kind (a clone); null for any other result
// (a validation result, a scan definition) or none.
CComPtr<IUnknown> SameKind(const AutomationObject& target, const VARIANT& result) {
    CComPtr<IUnknown> object = ObjectIn(result);
    CComPtr<IUnknown> typed;
    if (!object || FAILED(object->QueryInterface(target.InterfaceId(), reinterpret_cast<void**>(&typed))))
        return nullptr;
    return object;
}

// A method without arguments is called once, for the value null; when it hands back an object of the
// caller's own kind (Clone), the job goes on with that object, which is returned. Any other method is
// called once per element of an array: with the element as its one argument, or with an element that is
// itself an array of the arguments.
CComPtr<IUnknown> CallMethod(const AutomationObject& target, const DispatchMember& member, const Json& value,
                             const std::string& path) {
    const MemberDescription& method = *member.method;
    if (method.params.empty()) {
        if (!value.is_null())
            Fail(path, "the method takes no arguments; null calls it once");
        CComVariant result;
        CallAndCheck(target, member, {}, path, &result);
        return SameKind(target, result);
    }
    if (!value.is_array())
        Fail(path, method.params.size() == 1 ? "expected an array with one argument per call"
                                             : "expected an array with one array of arguments per call");
    for (std::size_t i = 0; i < value.size(); ++i)
        CallAndCheck(target, member, ArgumentsOf(method, value[i], Element(path, i)), Element(path, i));
    return nullptr;
}

// Applies one key; returns the object the job goes on with when the key handed one back.
CComPtr<IUnknown> ApplyKey(const AutomationObject& target, std::string_view key, const Json& value,
                           const std::string& path) {
    const DispatchMember* member = target.Find(key);
    if (member == nullptr)
        Fail(path, std::string("unknown property or method of ") + target.InterfaceName());
    if (member->put != nullptr)
        SetProperty(target, *member, value, path);
    else if (member->method != nullptr)
        return CallMethod(target, *member, value, path);
    else if (member->get != nullptr && IsObjectType(member->get->result))
        SetInPlace(target, *member, value, path);
    else
        Fail(path, std::string("read-only property of ") + target.InterfaceName());
    return nullptr;
}

// Applies the keys in file order and returns the object the job ends with: the one given, or the last
// object a key handed back (where is the name failures of its automation interface report).
CComPtr<IUnknown> ApplyKeys(CComPtr<IUnknown> object, const Json& job, const std::string& path,
                            const std::string& where) {
    std::optional<AutomationObject> target(std::in_place, object, where);
    for (const auto& [key, value] : job.items()) {
        if (key == "class")
            continue;
        if (IsPointRecordsKey(object, key)) {
            ApplyPointRecords(object, value, Child(path, key));
            continue;
        }
        if (CComPtr<IUnknown> next = ApplyKey(*target, key, value, Child(path, key))) {
            object = next;
            target.emplace(object, Child(path, key));
        }
    }
    return object;
}

std::string NamesOf(const std::vector<const DispatchMember*>& properties) {
    std::string names;
    for (const DispatchMember* property : properties)
        names += (names.empty() ? "" : ", ") + std::string(property->name);
    return names;
}

void ApplyPositional(IUnknown* object, const Json& values, const std::string& path) {
    const AutomationObject target(object, path);
    const std::vector<const DispatchMember*> properties = target.SettableProperties();
    if (values.size() != properties.size())
        Fail(path, "expected " + std::to_string(properties.size()) + " values (" + NamesOf(properties) +
                       "), got " + std::to_string(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        SetProperty(target, *properties[i], values[i], Element(path, i));
}

} // namespace

CComVariant JobArgument(const ParamType& type, const Json& value, const std::string& path) {
    return ValueFor(type, value, path, CurrentValue{});
}

void CheckOutcome(const CallOutcome& outcome, const ParamType& type, const std::string& path) {
    if (!outcome.Succeeded())
        FailCall(path, outcome, type);
}

void CallAndCheck(const AutomationObject& target, const DispatchMember& member,
                  std::span<const CComVariant> arguments, const std::string& path, VARIANT* result) {
    const CallOutcome outcome = target.Call(member, arguments, result);
    if (outcome.Succeeded())
        return;
    const auto& params = member.method->params;
    if (outcome.libraryError || params.size() < 2 || outcome.argument >= params.size())
        FailCall(path, outcome, params.empty() ? ParamType{VT_EMPTY, nullptr} : params[0]);
    FailCall(Element(path, outcome.argument), outcome, params[outcome.argument]);
}

JobObject ApplyJob(const Json& job) {
    if (!job.is_object())
        Fail("job", "a job is one JSON object with a \"class\" key");
    const auto name = job.find("class");
    if (name == job.end())
        Fail("class", "missing: a job names the class of the object to create");
    const ClassEntry& entry = ResolveClass(*name, "class");
    const CComPtr<IUnknown> object = ApplyKeys(CreateObject(entry, "class"), job, "", "class");
    return {QueryAs<IDispatch>(object.Get()), entry.name};
}

void ApplyJobKeys(IUnknown* object, const Json& job) {
    ApplyKeys(object, job, "", "job");
}

} // namespace Norvane::Lumis::Scanning::Tool
