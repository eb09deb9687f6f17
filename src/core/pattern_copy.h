// Clone and CopyTo of a pattern class with interface I: both copy through the target's public members
// (copyTo). The overloads with a mutex run under the source's lock, so a copy is always made of one
// consistent state; those without are for the patterns that take no lock of their own.
#pragma once

#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "base/method_guard.h"

#include <beamweaver/pattern.h>

#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace pattern_copy_detail {

template <class I, class CopyToFn> void CloneInto(const CLSID& clsid, IPattern** clone, CopyToFn& copyTo) {
    CComPtr<ICloneablePattern> created = CreateInstance<ICloneablePattern>(clsid);
    CComPtr<I> copy;
    CheckResult(created.QueryInterface(&copy));
    copyTo(copy.Get());
    *clone = copy.Detach();
}

template <class I, class CopyToFn>
HRESULT CopyInto(IPattern* target, const char* nullMessage, CopyToFn& copyTo) {
    if (target == nullptr)
        throw std::invalid_argument(nullMessage);
    CComPtr<I> typed;
    const HRESULT hr = target->QueryInterface(I::iid, reinterpret_cast<void**>(&typed));
    if (FAILED(hr))
        return hr;
    copyTo(typed.Get());
    return S_OK;
}

} // namespace pattern_copy_detail

// Creates a new object of clsid (asking for ICloneablePattern) and copies the source onto it.
template <class I, class CopyToFn>
HRESULT ClonePattern(ObjectMutex& mutex, const CLSID& clsid, IPattern** clone, CopyToFn&& copyTo) {
    return Guarded(IID_ICloneablePattern, mutex, clone,
                   [&] { pattern_copy_detail::CloneInto<I>(clsid, clone, copyTo); });
}

template <class I, class CopyToFn>
HRESULT ClonePattern(const CLSID& clsid, IPattern** clone, CopyToFn&& copyTo) {
    return Guarded(IID_ICloneablePattern, clone,
                   [&] { pattern_copy_detail::CloneInto<I>(clsid, clone, copyTo); });
}

// A null target fails with nullMessage; a target that is not an I fails with the query's error.
template <class I, class CopyToFn>
HRESULT CopyPatternTo(ObjectMutex& mutex, IPattern* target, const char* nullMessage, CopyToFn&& copyTo) {
    return Guarded(IID_ICloneablePattern, mutex,
                   [&] { return pattern_copy_detail::CopyInto<I>(target, nullMessage, copyTo); });
}

template <class I, class CopyToFn>
HRESULT CopyPatternTo(IPattern* target, const char* nullMessage, CopyToFn&& copyTo) {
    return Guarded(IID_ICloneablePattern,
                   [&] { return pattern_copy_detail::CopyInto<I>(target, nullMessage, copyTo); });
}

} // namespace Norvane::Lumis::Scanning
