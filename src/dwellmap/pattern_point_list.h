// The point list: one contiguous block of point records that a rendering sizes once and then fills in
// place through a point buffer.
//
// The list takes no lock. It is used by one rendering at a time: the rendering that creates it fills it
// before handing it to a collection, and filters work on it only after that rendering has finished.
#pragma once

#include "dwellmap/point_storage.h"
#include "platform/dispatch_impl.h"
#include "platform/error_info.h"
#include "platform/object.h"

#include <beamweaver/dwellmap.h>

namespace Norvane::Dwellmap {

class CPatternPointList : public CComObjectRootBase,
                          public IDispatchImpl<IPatternPointList>,
                          public IPatternPointListCount,
                          public ISupportErrorInfoImplEx<IPatternPointList, IPatternPointListCount> {
  public:
    using Interfaces = InterfaceMap<IPatternPointList, IPatternPointListCount, ISupportErrorInfo>;

    // The largest count that GetCount can report.
    static constexpr std::uint32_t kMaximumCount = 0x7FFFFFFF;

    HRESULT GetCount(std::int32_t* count) override;
    HRESULT SetCount(std::uint32_t count) override;
    HRESULT GetPointBuffer(IPatternPointBuffer** buffer) override;

    HRESULT SetPointCount(std::uint32_t count) override;

    // SetCount for a rendering that writes every record before anything reads one (see PointStorage).
    HRESULT SetCountForOverwrite(std::uint32_t count);

  private:
    PointStorage storage_;
};

// Sizes a list its caller has just created and will write whole: a list of this class leaves reused
// memory uncleared, any other implementation is sized through SetCount.
HRESULT SizePointListForOverwrite(IPatternPointList* list, std::uint32_t count);

} // namespace Norvane::Dwellmap
