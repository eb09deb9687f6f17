// The second spot list: items with their own dwell times, each split into SamplesPerPosition samples.
// The rendering counts in ticks of the smallest item dwell / SamplesPerPosition, and items sharing a tick
// count share one template. No lock (see spot_list_impl.h).
#pragma once

#include "platform/error_info.h"
#include "sampled/spot_list_generator.h"
#include "sampled/spot_list_impl.h"

#include <beamweaver/spot.h>

#include <vector>

namespace Norvane::Lumis::Scanning {

struct ItemToVariant {
    static HRESULT Copy(VARIANT* destination, const PatternSpotListItem& item) noexcept;
};

class CPatternSpotList2 : public SpotListImpl<IPatternSpotList2>,
                          public ICloneablePattern,
                          public ISupportErrorInfoImplEx<IPatternSpotList2, IPattern> {
  public:
    using Interfaces = InterfaceMap<IPatternSpotList2, ICloneablePattern, ISupportErrorInfo>;

    CPatternSpotList2();

    // IPatternSpotList2
    HRESULT get__NewEnum(IUnknown** value) override;
    HRESULT Item(std::int32_t index, IPatternSpotListItem** item) override;
    HRESULT get_Count(std::int32_t* value) override;
    // Appends the item's Position and DwellTime (through AddItem).
    HRESULT Add(IPatternSpotListItem* item) override;
    // Appends the position's X and Y and dwellTime as they are; Render refuses dwell times it cannot play.
    HRESULT AddItem(ICoordinateFloat* position, double dwellTime) override;
    HRESULT Clear() override;

    // IPattern
    HRESULT Validate(IPatternValidationResult** result) override;
    HRESULT GetLoopTime(double* loopTime) override;
    HRESULT GetMinDwellTime(double* dwellTime) override;
    HRESULT GetMaxDwellTime(double* dwellTime) override;
    HRESULT GetDacBoundingBox(IRectangleInt** boundingBox) override;

    // ICloneablePattern
    HRESULT Clone(IPattern** clone) override;
    HRESULT CopyTo(IPattern* target) override;

  protected:
    CComPtr<IScanDefinition> RenderPattern() override;

  private:
    std::uint32_t GatePulseTicks(double tick) const;
    void CopySpotListPropertiesTo(IPatternSpotList2* target);

    std::vector<PatternSpotListItem> items_;
};

} // namespace Norvane::Lumis::Scanning
