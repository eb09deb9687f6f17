// Calling a member of an object by its automation name, for objects the caller knows only by class
// identifier and member names.
#pragma once

#include "platform/dispatch.h"
#include "platform/variant.h"

#include <initializer_list>
#include <string_view>

namespace Norvane::Lumis::Scanning {

// Calls the method (DISPATCH_METHOD) or sets the property (DISPATCH_PROPERTYPUT) named name with the
// arguments in declaration order. A name the object does not know throws its lookup HRESULT with the
// message "<name>: no such member"; a failed call throws its HRESULT with the callee's error information.
void InvokeByName(IDispatch* object, std::u16string_view name, WORD flags,
                  std::initializer_list<CComVariant> arguments);

} // namespace Norvane::Lumis::Scanning
