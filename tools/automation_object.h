// One object as a job file sees it: its automation interface and the members of that interface's chain,
// called by name, plus the members of the library's plain (non-automation) pattern interfaces that the
// object answers — exclusion, exclusion shape, cloning — called through their member tables.
#pragma once

#include "platform/dispatch_members.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Norvane::Lumis::Scanning::Tool {

// How a call ended. For a failure the library reported itself (DISP_E_EXCEPTION) hr is the library's
// HRESULT and text its error text; for a failure of the automation layer (a wrong type, an overflow)
// hr is that layer's code, text is empty and argument is the index (in declaration order) of the
// argument it refused.
struct CallOutcome {
    HRESULT hr;
    std::string text;
    bool libraryError;
    std::size_t argument = 0;

    bool Succeeded() const { return SUCCEEDED(hr); }
};

class AutomationObject {
  public:
    // The object's own automation interface: the one it answers for IDispatch. Throws ToolError naming
    // path when the object has none or does not describe it.
    AutomationObject(IUnknown* object, const std::string& path);

    IDispatch* Dispatch() const { return dispatch_; }
    const char* InterfaceName() const { return interfaceName_; }
    const IID& InterfaceId() const { return *interfaceId_; }

    // Every member, in the interface chain's order (root interface first), then the plain interfaces'.
    const std::vector<DispatchMember>& Members() const { return members_; }
    // Case-insensitive, as automation names are; null when there is no such member.
    const DispatchMember* Find(std::string_view name) const;
    // The properties that can be put, in the interface chain's order (root interface first).
    std::vector<const DispatchMember*> SettableProperties() const;

    CallOutcome Put(const DispatchMember& member, const VARIANT& value) const;
    CallOutcome Get(const DispatchMember& member, VARIANT* result) const;
    // Calls a method with its arguments in declaration order; result, when given, receives its out value.
    CallOutcome Call(const DispatchMember& member, std::span<const CComVariant> arguments,
                     VARIANT* result = nullptr) const;

  private:
    CallOutcome Invoke(const DispatchMember& member, WORD flags, DISPPARAMS* params, VARIANT* result) const;

    void AddPlainInterfaces(IUnknown* object);

    CComPtr<IDispatch> dispatch_;
    const char* interfaceName_ = "";
    const IID* interfaceId_ = &IDispatch::iid;
    std::vector<DispatchMember> members_;
    // For members of plain interfaces: the interface pointer to call them on, by dispatch identifier.
    std::vector<std::pair<DISPID, CComPtr<IUnknown>>> plainTargets_;
};

} // namespace Norvane::Lumis::Scanning::Tool
