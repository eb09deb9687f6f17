/*
 * Wraps one library object so a job file can reach its members by name. The constructor takes the
 * object's IDispatch, reads the interface description its type info hands back, flattens that
 * interface's members and then appends the members of each plain interface the object also
 * answers. Put, Get and Call build the DISPPARAMS for their kind of call and all pass through
 * Invoke. Invoke sends automation members to IDispatch::Invoke and plain members, found by
 * identifier in plainTargets_, to their member tables, turning each result into a CallOutcome.
 */
#include "tools/automation_object.h"

#include "platform/dispatch_impl.h"

#include "tools/tool_error.h"
#include <algorithm>

#include <beamweaver/pattern.h>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

// Throws ToolError naming path when GetTypeInfo fails or yields nothing, or when the type info
// gives no description; otherwise returns the description the type info holds.
const InterfaceDescription& DescriptionOf(IDispatch* dispatch, const std::string& path) {
    CComPtr<ITypeInfo> typeInfo;
    const InterfaceDescription* description = nullptr;
    if (FAILED(dispatch->GetTypeInfo(0, 0, &typeInfo)) || !typeInfo ||
        FAILED(typeInfo->GetInterfaceDescription(&description)) || description == nullptr)
        throw ToolError(path + ": the object does not describe its automation interface");
    return *description;
}

// Interfaces of the library that are not automation interfaces but carry members a job may use.
struct PlainInterface {
    const IID* iid;
    const InterfaceDescription& (*describe)();
};

// Each entry pairs an interface identifier with the function that describes it; AddPlainInterfaces
// asks the object for each one in this order.
const PlainInterface kPlainInterfaces[] = {
    {&IExclusionAwarePattern::iid, &IExclusionAwarePattern::Description<>},
    {&IExcludablePatternShape::iid, &IExcludablePatternShape::Description<>},
    {&ICloneablePattern::iid, &ICloneablePattern::Description<>},
};

} // namespace

AutomationObject::AutomationObject(IUnknown* object, const std::string& path)
    : dispatch_(QueryAs<IDispatch>(object)) {
    if (!dispatch_)
        throw ToolError(path + ": the object has no automation interface");
    const InterfaceDescription& description = DescriptionOf(dispatch_, path);
    interfaceName_ = description.name;
    interfaceId_ = description.iid;
    members_ = FlattenMembers(description);
    AddPlainInterfaces(object);
}

void AutomationObject::AddPlainInterfaces(IUnknown* object) {
    for (const PlainInterface& plain : kPlainInterfaces) {
        CComPtr<IUnknown> target;
        // A failed QueryInterface only means the object lacks this interface, so its members are
        // skipped rather than reported.
        if (FAILED(object->QueryInterface(*plain.iid, reinterpret_cast<void**>(&target))))
            continue;
        for (DispatchMember member : FlattenMembers(plain.describe())) {
            // Plain members are numbered on from the members collected so far: with 12 members
            // already present, the first plain member gets 13 and the next 14. Invoke later finds
            // its target by this number.
            member.id = static_cast<DISPID>(members_.size() + 1);
            members_.push_back(member);
            plainTargets_.emplace_back(member.id, target);
        }
    }
}

const DispatchMember* AutomationObject::Find(std::string_view name) const {
    return FindMember(members_, name);
}

std::vector<const DispatchMember*> AutomationObject::SettableProperties() const {
    std::vector<const DispatchMember*> properties;
    for (const DispatchMember& member : members_)
        if (member.put != nullptr)
            properties.push_back(&member);
    return properties;
}

CallOutcome AutomationObject::Put(const DispatchMember& member, const VARIANT& value) const {
    VARIANT argument = value;
    // A property put must name its single argument DISPID_PROPERTYPUT, or the automation layer
    // refuses the call.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&argument, &named, 1, 1};
    return Invoke(member, DISPATCH_PROPERTYPUT, &params, nullptr);
}

CallOutcome AutomationObject::Get(const DispatchMember& member, VARIANT* result) const {
    DISPPARAMS params{nullptr, nullptr, 0, 0};
    return Invoke(member, DISPATCH_PROPERTYGET, &params, result);
}

// An automation call takes its arguments last first.
CallOutcome AutomationObject::Call(const DispatchMember& member, std::span<const CComVariant> arguments,
                                   VARIANT* result) const {
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    CallOutcome outcome = Invoke(member, DISPATCH_METHOD, &params, result);
    // The automation layer reports the refused argument's index in reversed order, so it is mapped
    // back to declaration order: with three arguments, a reported 0 (the last declared) becomes 3
    // - 1 - 0 = 2. Library errors and out-of-range indexes are left unchanged.
    if (!outcome.libraryError && !arguments.empty() && outcome.argument < arguments.size())
        outcome.argument = arguments.size() - 1 - outcome.argument;
    return outcome;
}

CallOutcome AutomationObject::Invoke(const DispatchMember& member, WORD flags, DISPPARAMS* params,
                                     VARIANT* result) const {
    constexpr IID reserved{};
    EXCEPINFO exception{};
    UINT argumentError = 0;
    HRESULT hr = S_OK;
    const auto plain = std::find_if(plainTargets_.begin(), plainTargets_.end(),
                                    [&](const auto& entry) { return entry.first == member.id; });
    if (plain == plainTargets_.end()) {
        hr = dispatch_->Invoke(member.id, reserved, 0, flags, params, result, &exception, &argumentError);
    } else {
        // A plain member may have several forms; SelectForm picks one by the call's flags, and
        // when none fits the call ends as DISP_E_MEMBERNOTFOUND.
        const MemberDescription* form = SelectForm(member, flags);
        hr = form ? dispatch_detail::InvokeMember(plain->second.Get(), *form, params, result, &exception,
                                                  &argumentError)
                  : DISP_E_MEMBERNOTFOUND;
    }
    // Anything but DISP_E_EXCEPTION is the automation layer's own outcome: empty text, with the
    // refused argument's index.
    if (hr != DISP_E_EXCEPTION)
        return {hr, {}, false, argumentError};
    // The library's code and description are taken before ClearExcepInfo clears the exception
    // info.
    CallOutcome outcome{exception.scode, CComBSTR::Copy(exception.bstrDescription).Utf8(), true};
    ClearExcepInfo(&exception);
    return outcome;
}

} // namespace Norvane::Lumis::Scanning::Tool
