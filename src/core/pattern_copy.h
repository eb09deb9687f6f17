// Clone and CopyTo of a pattern class with interface I: both copy through the target's public members
// (copyTo), under the source's lock, so a copy is always made of one consistent state.
#pragma once

#include "module/create_instance.h"
#include "module/error_reporting.h"
#include "module/method_guard.h"

#include <beamweaver/pattern.h>

#include <stdexcept>

namespace Norvane::Lumis::Scanning {

// Creates a new object of clsid (asking for ICloneablePattern) and copies the source onto it.
template <class I, class CopyToFn>
HRESULT ClonePattern(ObjectMutex& mutex, const CLSID& clsid, IPattern** clone, CopyToFn&& copyTo) {
    return Guarded(IID_ICloneablePattern, mutex, clone, [&] {
        CComPtr<ICloneablePattern> created = CreateInstance<ICloneablePattern>(clsid);
        CComPtr<I> copy;
        CheckResult(created.QueryInterface(&copy));
        copyTo(copy.Get());
        *clone = copy.Detach();
    });
}

// A null target fails with nullMessage; a target that is not an I fails with the query's error.
template <class I, class CopyToFn>
HRESULT CopyPatternTo(ObjectMutex& mutex, IPattern* target, const char* nullMessage, CopyToFn&& copyTo) {
    return Guarded(IID_ICloneablePattern, mutex, [&] {
        if (target == nullptr)
            throw std::invalid_argument(nullMessage);
        CComPtr<I> typed;
        const HRESULT hr = target->QueryInterface(I::iid, reinterpret_cast<void**>(&typed));
        if (FAILED(hr))
            return hr;
        copyTo(typed.Get());
        return S_OK;
    });
}

} // namespace Norvane::Lumis::Scanning
