/*
 * Keeps one renderer element (a shared shape pattern and a repeat count) and copies it deeply
 * through ICloneablePattern, plus helpers that carry elements through IPattern-typed slots. Each
 * member runs its body through Guarded under mutex_, and a body reports failure by throwing or by
 * returning an HRESULT. Clone and CopyTo both go through CopyElementTo, which writes to the target
 * only through the target's own put_ methods, so the target's checks apply to every copy.
 * CloneElement and RequirePattern are for callers that want exceptions instead of HRESULTs.
 */
#include "composition/renderer_element.h"

#include "base/create_instance.h"
#include "base/error_reporting.h"

#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// Shared by put_Pattern, CopyElementTo and RequirePattern, so a missing pattern gives the same
// E_POINTER message on every path.
[[noreturn]] void ThrowNoPattern() {
    throw HResultException(E_POINTER, "Pattern object is null");
}

// Valid only for a slot filled by ElementCloneSlot, whose address is an IUnknown.
IUnknown* SlotObject(IPattern* slot) {
    return reinterpret_cast<IUnknown*>(slot);
}

} // namespace

HRESULT CBeamweaverElement::get_Pattern(IPatternShape** value) {
    // Hands out the stored pattern object itself, the one the client put.
    return Guarded(IID_IBeamweaver, mutex_, value, [&] { return pattern_.CopyTo(value); });
}

HRESULT CBeamweaverElement::put_Pattern(IPatternShape* value) {
    return Guarded(IID_IBeamweaver, mutex_, [&] {
        if (value == nullptr)
            ThrowNoPattern();
        // The interface is queried only as a check and then dropped, so that CopyElementTo can
        // later rely on the pattern being cloneable.
        CComPtr<ICloneablePattern> cloneable;
        const HRESULT hr =
            value->QueryInterface(ICloneablePattern::iid, reinterpret_cast<void**>(&cloneable));
        if (FAILED(hr))
            throw HResultException(hr, "pIPattern object is not cloneable");
        // Stores the caller's object, not a copy, so the client's later changes to it show through
        // this element.
        pattern_ = value;
    });
}

HRESULT CBeamweaverElement::get_RepeatCount(std::int32_t* value) {
    return Guarded(IID_IBeamweaver, mutex_, value, [&] { *value = repeatCount_; });
}

HRESULT CBeamweaverElement::put_RepeatCount(std::int32_t value) {
    return Guarded(IID_IBeamweaver, mutex_, [&] {
        // Zero and negatives are refused, so repeatCount_ stays 1 or more, starting from its
        // default of 1.
        if (value < 1)
            return E_INVALIDARG;
        repeatCount_ = value;
        return S_OK;
    });
}

HRESULT CBeamweaverElement::Clone(IPattern** clone) {
    return Guarded(IID_ICloneablePattern, mutex_, clone, [&] {
        CComPtr<IBeamweaver> copy = CreateInstance<IBeamweaver>(CLSID_BeamweaverElement);
        // The new element is filled before its reference moves into the slot, so the caller never
        // receives a half-copied element.
        CopyElementTo(copy);
        *clone = ElementCloneSlot(copy.Detach());
    });
}

HRESULT CBeamweaverElement::CopyTo(IPattern* target) {
    return Guarded(IID_ICloneablePattern, mutex_, [&] {
        // A null target throws, while a target that is not an element returns the query's HRESULT
        // from the branch below.
        if (target == nullptr)
            throw std::invalid_argument("pIPattern object is null");
        CComPtr<IBeamweaver> element;
        const HRESULT hr =
            SlotObject(target)->QueryInterface(IBeamweaver::iid, reinterpret_cast<void**>(&element));
        if (FAILED(hr))
            return hr;
        CopyElementTo(element);
        return S_OK;
    });
}

// The pattern's own clone becomes the target's pattern, then the repeat count follows.
void CBeamweaverElement::CopyElementTo(IBeamweaver* target) {
    // Checked before anything is written, so the target stays unchanged.
    if (!pattern_)
        ThrowNoPattern();
    CComPtr<ICloneablePattern> cloneable;
    CheckResult(pattern_.QueryInterface(&cloneable));
    CComPtr<IPattern> clone;
    // The clone comes back as an IPattern, so it is queried for IPatternShape because put_Pattern
    // takes a shape.
    CheckResult(cloneable->Clone(&clone));
    CComPtr<IPatternShape> shape;
    CheckResult(clone.QueryInterface(&shape));
    // The pattern goes first; when the target refuses it, the repeat count is not written.
    CheckResult(target->put_Pattern(shape));
    CheckResult(target->put_RepeatCount(repeatCount_));
}

IPattern* ElementCloneSlot(IBeamweaver* element) {
    // The static_cast picks the IUnknown base, and the reinterpret_cast keeps that address
    // unchanged.
    return reinterpret_cast<IPattern*>(static_cast<IUnknown*>(element));
}

CComPtr<IBeamweaver> ElementInCloneSlot(IPattern* slot) {
    return QueryAs<IBeamweaver>(SlotObject(slot));
}

CComPtr<IBeamweaver> CloneElement(IBeamweaver* element) {
    CComPtr<ICloneablePattern> cloneable;
    CheckResult(element->QueryInterface(ICloneablePattern::iid, reinterpret_cast<void**>(&cloneable)));
    IPattern* slot = nullptr;
    // The slot holds Clone's reference; once ElementInCloneSlot has taken its own, the slot's
    // reference is released, so copy holds the only reference.
    CheckResult(cloneable->Clone(&slot));
    CComPtr<IBeamweaver> copy = ElementInCloneSlot(slot);
    if (slot != nullptr)
        SlotObject(slot)->Release();
    if (!copy)
        throw HResultException(E_NOINTERFACE, "The clone of an element is not an element");
    return copy;
}

CComPtr<IPatternShape> RequirePattern(IBeamweaver* element) {
    CComPtr<IPatternShape> pattern;
    // get_Pattern can succeed with an empty pattern, so emptiness is checked on its own.
    CheckResult(element->get_Pattern(&pattern));
    if (!pattern)
        ThrowNoPattern();
    return pattern;
}

} // namespace Norvane::Lumis::Scanning
