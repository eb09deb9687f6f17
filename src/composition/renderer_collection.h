// The renderer collection: shape patterns rendered one after the other as one scan. Before its members
// are validated (by Validate, and so by Render and GetLoopTime) the collection pushes its scan-device
// settings into every member pattern, with its own effective resolution as their target, so that every
// member counts its ticks in the resolution the output reports. The output passes the members' point
// lists on by reference, with each sub pattern's repeat count multiplied by its element's.
//
// Members that are exclusion shapes cut their area out of the others through the member zone, which Add
// hands to each exclusion-aware member pattern. A collection that reaches itself through its members
// fails with "BeamweaverCollection contains itself" instead of recursing. Every member holds the
// collection's lock for its whole run, and calls into the members while holding it.
#pragma once

#include "core/pattern_impl.h"
#include "dwellmap/dwell_tick_range.h"
#include "platform/class_info.h"
#include "platform/error_info.h"

#include <beamweaver/composition.h>

#include <string>
#include <vector>

namespace Norvane::Lumis::Scanning {

struct DwellSpan;

class CBeamweaverCollection
    : public IPatternShapeImpl<IBeamweaverCollection>,
      public ICloneablePattern,
      public IProvideClassInfo2,
      public ISupportErrorInfoImplEx<IBeamweaverCollection, ICloneablePattern, IExclusionAwarePattern> {
  public:
    using Interfaces = InterfaceMap<IBeamweaverCollection, IExclusionAwarePattern, ICloneablePattern,
                                    IProvideClassInfo2, ISupportErrorInfo, IPatternSettingsAccess>;

    // Creates the member zone (class ExclusionZone); a failed creation fails the construction.
    CBeamweaverCollection();

    // IBeamweaverCollection. Item, GetIndex and Add refuse with their HRESULT alone (no error
    // information): an index outside 0 to Count - 1 or an element not held gives E_INVALIDARG, a null
    // element E_POINTER. Remove refuses an index out of range the same way and leaves the array as it was.
    HRESULT get__NewEnum(IUnknown** value) override;
    HRESULT Item(std::int32_t index, IBeamweaver** item) override;
    HRESULT get_Count(std::int32_t* value) override;
    HRESULT Add(IBeamweaver* element) override;
    HRESULT Remove(std::int32_t index) override;
    // The former members' patterns keep the member zone.
    HRESULT Clear() override;
    HRESULT GetIndex(IBeamweaver* element, std::int32_t* index) override;

    // IPattern
    HRESULT Validate(IPatternValidationResult** result) override;
    HRESULT GetLoopTime(double* loopTime) override;
    HRESULT GetMinDwellTime(double* dwellTime) override;
    HRESULT GetMaxDwellTime(double* dwellTime) override;
    HRESULT GetDacBoundingBox(IRectangleInt** boundingBox) override;

    // IPatternShape
    HRESULT Accept(IPatternShapeVisitor* visitor) override;

    // ICloneablePattern: a deep copy whose members keep their IsExclusion, so the copy renders what the
    // original renders; the stored exclusion zone is cloned too.
    HRESULT Clone(IPattern** clone) override;
    HRESULT CopyTo(IPattern* target) override;

    // IProvideClassInfo2: the class information is the type information of IBeamweaverCollection, which
    // is also the default source dispatch interface (kind 1; any other kind is E_INVALIDARG).
    HRESULT GetClassInfo(ITypeInfo** info) override;
    HRESULT GetGUID(DWORD kind, GUID* guid) override;

  protected:
    CComPtr<IScanDefinition> RenderPattern() override;

  private:
    // Marks a walk over the members for its lifetime; a walk that starts inside another one of the same
    // collection means a member reaches back to it, which throws.
    class MemberWalk {
      public:
        explicit MemberWalk(bool& walking);
        ~MemberWalk();
        MemberWalk(const MemberWalk&) = delete;
        MemberWalk& operator=(const MemberWalk&) = delete;

      private:
        bool& walking_;
    };

    using MemberPatterns = std::vector<CComPtr<IPatternShape>>;

    CComPtr<IPatternValidationResult> MakeValidation();
    // Every element's pattern in array order, read once for a walk over the members.
    MemberPatterns ReadMemberPatterns();
    DwellSpan MemberDwellSpan(const MemberPatterns& patterns);
    std::string PrepareMembers(const MemberPatterns& patterns);
    void RenderMembers(ISubPatternCollection* output, Dwellmap::DwellTickRange& ticks);
    // Renders the element's pattern and appends its sub patterns, taking the dwell span of their points.
    void AppendRendering(IBeamweaver* element, IPatternShape* pattern, ISubPatternCollection* output,
                         Dwellmap::DwellTickRange& ticks);
    void CopyCollectionTo(IBeamweaverCollection* target);

    std::vector<CComPtr<IBeamweaver>> elements_;
    CComPtr<IExclusionZone> memberZone_;
    bool walking_ = false;
};

} // namespace Norvane::Lumis::Scanning
