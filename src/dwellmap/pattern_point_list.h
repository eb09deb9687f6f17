// The point list: one contiguous block of point records that a rendering sizes once and then fills in
// place through a point buffer.
//
// A rendering that knows the dwells it wrote without reading them back records their range on the list,
// so a collection takes the list's dwell span without a pass over its points. Anything that could change
// a point (handing out a point buffer, any change of the count) forgets the recorded range, so a range
// that is read back always describes the points as they are.
//
// The list takes no lock. It is used by one rendering at a time: the rendering that creates it fills it
// before handing it to a collection, and filters work on it only after that rendering has finished.
#pragma once

#include "dwellmap/dwell_tick_range.h"
#include "dwellmap/point_storage.h"
#include "platform/dispatch_impl.h"
#include "platform/error_info.h"
#include "platform/object.h"

#include <beamweaver/dwellmap.h>

#include <optional>

namespace Norvane::Dwellmap {

// The recorded dwell span of the library's own lists, found by QueryInterface. Not automation-compatible
// and not published.
struct IDwellTickRecord : IUnknown {
    using BaseInterface = IUnknown;
    static constexpr IID iid = MakeGuid("1F71109D-34F5-4074-A1E5-23339F322556");

    // Refused while a point buffer lives: its holder could still write.
    virtual void RecordDwellTicks(const DwellTickRange& range) = 0;
    virtual std::optional<DwellTickRange> RecordedDwellTicks() const = 0;

  protected:
    ~IDwellTickRecord() = default;
};

class CPatternPointList : public CComObjectRootBase,
                          public IDispatchImpl<IPatternPointList>,
                          public IPatternPointListCount,
                          public IDwellTickRecord,
                          public ISupportErrorInfoImplEx<IPatternPointList, IPatternPointListCount> {
  public:
    using Interfaces =
        InterfaceMap<IPatternPointList, IPatternPointListCount, ISupportErrorInfo, IDwellTickRecord>;

    // The largest count that GetCount can report.
    static constexpr std::uint32_t kMaximumCount = 0x7FFFFFFF;

    HRESULT GetCount(std::int32_t* count) override;
    HRESULT SetCount(std::uint32_t count) override;
    HRESULT GetPointBuffer(IPatternPointBuffer** buffer) override;

    HRESULT SetPointCount(std::uint32_t count) override;

    // SetCount for a rendering that writes every record before anything reads one (see PointStorage).
    HRESULT SetCountForOverwrite(std::uint32_t count);

    // IDwellTickRecord
    void RecordDwellTicks(const DwellTickRange& range) override {
        if (!storage_.Pinned())
            recordedTicks_ = range;
    }
    std::optional<DwellTickRange> RecordedDwellTicks() const override { return recordedTicks_; }

  private:
    PointStorage storage_;
    std::optional<DwellTickRange> recordedTicks_;
};

// Sizes a list its caller has just created and will write whole: a list of this class leaves reused
// memory uncleared, any other implementation is sized through SetCount.
HRESULT SizePointListForOverwrite(IPatternPointList* list, std::uint32_t count);

// Records the range of the dwells the caller has just written into every point of the list, after
// releasing its point buffer; a list of another implementation, or one whose buffer someone still holds,
// records nothing.
void RecordListDwellTicks(IPatternPointList* list, const DwellTickRange& range);

// The dwell range recorded on a list of this class while it stands; nothing for any other list.
std::optional<DwellTickRange> RecordedListDwellTicks(IPatternPointList* list);

// The dwell range of the list's points: the recorded one where it stands, otherwise read from the points.
DwellTickRange ListDwellTicks(IPatternPointList* list);

} // namespace Norvane::Dwellmap
