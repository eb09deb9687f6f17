/*
 * Tests an exclusion zone's point-filter pass and shape list using two hand-written shapes that
 * log their calls into one shared vector. CNamedShape is a shape without a point filter.
 * CLoggingShape also implements the filter, appends its name (and any offsets) to the log, and
 * returns a preset result. The fixture registers the zone's classes, creates a fresh zone per
 * test, and reads the zone's shape order back from the calls one filter pass records. Every shape
 * and clone a test makes writes to the fixture's log, so the log shows which shapes ran and in
 * what order.
 */
#include "base/create_instance.h"
#include "common/pattern_test_support.h"
#include "composition/exclusion_zone_classes.h"
#include "module/class_table.h"
#include "platform/dispatch_impl.h"
#include "platform/object.h"

#include <beamweaver/exclusion.h>
#include <beamweaver/pattern.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using Norvane::testing::TakePublishedErrorInfo;

namespace {

using CallLog = std::vector<std::string>;

// A shape that only has a name: it is no point filter. Clone makes a shape named "<name>'".
class CNamedShape : public CComObjectRootBase, public IDispatchImpl<IShape> {
  public:
    using Interfaces = InterfaceMap<IShape>;

    CNamedShape(std::string name, std::shared_ptr<CallLog> log)
        : name_(std::move(name)), log_(std::move(log)) {}

    HRESULT get_TransformationMatrix(ITransformationMatrix2D**) override { return E_NOTIMPL; }
    HRESULT put_TransformationMatrix(ITransformationMatrix2D*) override { return E_NOTIMPL; }
    HRESULT get_DACRangeX(IRangeInt**) override { return E_NOTIMPL; }
    HRESULT put_DACRangeX(IRangeInt*) override { return E_NOTIMPL; }
    HRESULT get_DACRangeY(IRangeInt**) override { return E_NOTIMPL; }
    HRESULT put_DACRangeY(IRangeInt*) override { return E_NOTIMPL; }
    // The clone shares log_, so its calls appear in the same log under the primed name, which is
    // how copies are told apart from originals.
    HRESULT Clone(IShape** clone) override {
        *clone = Norvane::CComObjectEx<CNamedShape>::CreateInstance<IShape>(name_ + "'", log_).Detach();
        return S_OK;
    }
    HRESULT CopyTo(IShape*) override { return E_NOTIMPL; }

  protected:
    // Protected so that CLoggingShape can build its own log entries and clones from the same name
    // and log.
    std::string name_;
    std::shared_ptr<CallLog> log_;
};

// A point filter that records each call in the log ("A" or "A@3,4" with offsets) and answers result;
// a failure comes with the description "<name> failed".
class CLoggingShape : public CNamedShape, public IPatternPointFilter {
  public:
    using Interfaces = InterfaceMap<IShape, IPatternPointFilter>;

    CLoggingShape(std::string name, std::shared_ptr<CallLog> log, HRESULT result = S_OK)
        : CNamedShape(std::move(name), std::move(log)), result_(result) {}

    // Overrides the base Clone so that a copy is again a filter with the same preset result, not a
    // plain named shape.
    HRESULT Clone(IShape** clone) override {
        *clone =
            Norvane::CComObjectEx<CLoggingShape>::CreateInstance<IShape>(name_ + "'", log_, result_).Detach();
        return S_OK;
    }
    HRESULT FilterList(IPatternPointList*) override { return Record(name_); }
    HRESULT FilterListWithOffset(IPatternPointList*, std::uint16_t offsetX, std::uint16_t offsetY) override {
        return Record(name_ + "@" + std::to_string(offsetX) + "," + std::to_string(offsetY));
    }

  private:
    // The log entry is pushed before a failure is reported, so a failing shape still shows up as
    // the last call in the log.
    HRESULT Record(const std::string& call) {
        log_->push_back(call);
        if (FAILED(result_))
            Norvane::testing::SetThreadErrorDescription(u"shape failed");
        return result_;
    }

    HRESULT result_;
};

class ExclusionZoneTest : public ::testing::Test {
  protected:
    // The components and the zone's class entries must be registered before CreateInstance can
    // resolve CLSID_ExclusionZone.
    void SetUp() override {
        RegisterComponents();
        RegisterClasses(ExclusionZoneClassEntries());
        zone = Norvane::CreateInstance<IExclusionZone>(CLSID_ExclusionZone);
    }

    CComPtr<IShape> Filtering(const std::string& name, HRESULT result = S_OK) {
        return Norvane::CComObjectEx<CLoggingShape>::CreateInstance<IShape>(name, log, result);
    }
    CComPtr<IShape> NotFiltering(const std::string& name) {
        return Norvane::CComObjectEx<CNamedShape>::CreateInstance<IShape>(name, log);
    }

    // The shapes of a zone, in order, as the calls of one filter pass record them.
    CallLog FilterCalls(IExclusionZone* of) {
        log->clear();
        // A null list is enough here because neither test shape reads the list; only the order of
        // calls matters.
        EXPECT_EQ(QueryAs<IPatternPointFilter>(of)->FilterList(nullptr), S_OK);
        return *log;
    }

    bool Contains(IShape* shape) {
        VARIANT_BOOL contained = VARIANT_FALSE;
        EXPECT_EQ(zone->ContainsShape(shape, &contained), S_OK);
        return contained == VARIANT_TRUE;
    }

    // Created per fixture and handed to every shape, so one test's shapes never write to another
    // test's log.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    CComPtr<IExclusionZone> zone;
};

TEST_F(ExclusionZoneTest, ShapesFilterInInsertionOrderAndNonFiltersAreSkipped) {
    ASSERT_EQ(zone->AddShape(Filtering("A")), S_OK);
    ASSERT_EQ(zone->AddShape(NotFiltering("P")), S_OK);
    ASSERT_EQ(zone->AddShape(Filtering("B")), S_OK);
    EXPECT_EQ(FilterCalls(zone), (CallLog{"A", "B"}));

    log->clear();
    // The offsets reach each shape unchanged, 65535 included.
    EXPECT_EQ(QueryAs<IPatternPointFilter>(zone.Get())->FilterListWithOffset(nullptr, 3, 65535), S_OK);
    EXPECT_EQ(*log, (CallLog{"A@3,65535", "B@3,65535"}));
}

TEST_F(ExclusionZoneTest, FailingShapeStopsTheLoopWithItsResult) {
    constexpr HRESULT kShapeFailure = static_cast<HRESULT>(0x80041234);
    zone->AddShape(Filtering("A"));
    // Return values go unchecked here; the log and the filter result show whether each add took
    // effect.
    zone->AddShape(Filtering("F", kShapeFailure));
    zone->AddShape(Filtering("B"));
    log->clear();
    EXPECT_EQ(QueryAs<IPatternPointFilter>(zone.Get())->FilterListWithOffset(nullptr, 0, 0), kShapeFailure);
    // B never runs: the pass stops at the first failing shape, and the zone returns that shape's
    // code.
    EXPECT_EQ(*log, (CallLog{"A@0,0", "F@0,0"}));
    const auto info = TakePublishedErrorInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->guid, IID_IPatternPointFilter);
    // The description set by the failing shape is published under the point-filter interface.
    EXPECT_EQ(info->description, u"shape failed");
}

TEST_F(ExclusionZoneTest, RemoveShapeRemovesOnlyTheFirstEntry) {
    const auto a = Filtering("A");
    zone->AddShape(a);
    zone->AddShape(Filtering("B"));
    // The same object is added twice, so the zone holds A, B, A.
    zone->AddShape(a);
    CComPtr<IShape> clone;
    ASSERT_EQ(a->Clone(&clone), S_OK);
    EXPECT_FALSE(Contains(clone)) << "shapes are compared by reference";
    ASSERT_EQ(zone->RemoveShape(a), S_OK);
    // Only the first A is gone, leaving B followed by the second A.
    EXPECT_EQ(FilterCalls(zone), (CallLog{"B", "A"}));
    EXPECT_TRUE(Contains(a));
    ASSERT_EQ(zone->RemoveShape(a), S_OK);
    EXPECT_FALSE(Contains(a));
    // Removing a shape the zone does not hold still returns S_OK.
    EXPECT_EQ(zone->RemoveShape(a), S_OK); // not held: nothing happens
    EXPECT_EQ(FilterCalls(zone), (CallLog{"B"}));
}

TEST_F(ExclusionZoneTest, CopyToItselfAppendsClonesOfTheShapesHeldBefore) {
    zone->AddShape(Filtering("A"));
    zone->AddShape(Filtering("B"));
    // Only the two shapes held before the call are cloned; A' and B' are appended once and are not
    // cloned again.
    ASSERT_EQ(zone->CopyTo(zone), S_OK);
    EXPECT_EQ(FilterCalls(zone), (CallLog{"A", "B", "A'", "B'"}));
}

// Each refusal reports against the zone's own interface and leaves the zone as it was.
TEST_F(ExclusionZoneTest, NullArgumentsAreRefusedWithTheirMessages) {
    zone->AddShape(Filtering("A"));
    VARIANT_BOOL contained = VARIANT_FALSE;
    const std::pair<std::function<HRESULT()>, const char16_t*> calls[] = {
        {[&] { return zone->AddShape(nullptr); }, u"Shape object is null"},
        {[&] { return zone->RemoveShape(nullptr); }, u"Shape object is null"},
        {[&] { return zone->ContainsShape(nullptr, &contained); }, u"Shape object is null"},
        {[&] { return zone->AddShapeFromPatternShape(nullptr); }, u"PatternShape object is null"},
        {[&] { return zone->CopyTo(nullptr); }, u"pIExclusionZone object is null"},
    };
    // Each call must fail with E_INVALIDARG and publish its own message under IID_IExclusionZone.
    for (const auto& [call, message] : calls) {
        EXPECT_EQ(call(), E_INVALIDARG);
        Norvane::testing::ExpectError(IID_IExclusionZone, message);
    }
    // A's single entry proves that none of the refused calls added, removed or copied anything.
    EXPECT_EQ(FilterCalls(zone), (CallLog{"A"}));
}

} // namespace
