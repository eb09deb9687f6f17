// The renderer element: one member of a collection, holding a shape pattern by reference (shared with the
// client, never copied) and the repeat count its sub patterns are played with. Every member holds the
// element's lock for its whole run.
#pragma once

#include "base/method_guard.h"
#include "platform/dispatch_impl.h"
#include "platform/error_info.h"
#include "platform/object.h"

#include <beamweaver/composition.h>

namespace Norvane::Lumis::Scanning {

class CBeamweaverElement : public CComObjectRootBase,
                           public IDispatchImpl<IBeamweaver>,
                           public ICloneablePattern,
                           public ISupportErrorInfoImplEx<IBeamweaver, ICloneablePattern> {
  public:
    using Interfaces = InterfaceMap<IBeamweaver, ICloneablePattern, ISupportErrorInfo>;

    // IBeamweaver
    HRESULT get_Pattern(IPatternShape** value) override;
    // Null fails with E_POINTER "Pattern object is null"; a pattern that is not cloneable with the
    // query's HRESULT and "pIPattern object is not cloneable".
    HRESULT put_Pattern(IPatternShape* value) override;
    HRESULT get_RepeatCount(std::int32_t* value) override;
    // Below 1: E_INVALIDARG without error information.
    HRESULT put_RepeatCount(std::int32_t value) override;

    // ICloneablePattern: the element travels in the pattern-typed slots as its IUnknown (see
    // ElementCloneSlot). The copy is deep: the target gets a clone of the pattern, never the pattern.
    // An element without a pattern fails with E_POINTER "Pattern object is null".
    HRESULT Clone(IPattern** clone) override;
    HRESULT CopyTo(IPattern* target) override;

  private:
    void CopyElementTo(IBeamweaver* target);

    CComPtr<IPatternShape> pattern_;
    std::int32_t repeatCount_ = 1;
    ObjectMutex mutex_;
};

// An element is no pattern, yet ICloneablePattern hands clones out and takes targets through IPattern
// slots. An element travels there as its IUnknown, which every interface pointer begins with; these are
// the only conversions, and a slot holding an element is never called as an IPattern.
//
// The slot form of element, passing on the caller's reference.
IPattern* ElementCloneSlot(IBeamweaver* element);
// The element in a slot (a new reference), or empty when the object there is not an element.
CComPtr<IBeamweaver> ElementInCloneSlot(IPattern* slot);
// Clones an element through its ICloneablePattern, failures thrown.
CComPtr<IBeamweaver> CloneElement(IBeamweaver* element);
// The pattern of an element; an element without one throws E_POINTER "Pattern object is null".
CComPtr<IPatternShape> RequirePattern(IBeamweaver* element);

} // namespace Norvane::Lumis::Scanning
