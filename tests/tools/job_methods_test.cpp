// How a job calls methods: one argument per element, an array of arguments per element for a method that
// takes several, null for one that takes none, and objects in the arrays made from their "class"; a Clone
// continues the job on the clone.
#include "module/class_table.h"
#include "tools/job_file.h"
#include "tools/job_json.h"

#include <beamweaver/composition.h>
#include <beamweaver/shapes.h>
#include <beamweaver/spot.h>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using namespace Norvane::Lumis::Scanning::Tool;

// (x, y, dwell) of every item of the second spot list the job builds.
std::vector<std::tuple<double, double, double>> ItemsOf(const char* job) {
    Norvane::Lumis::Scanning::RegisterComponents();
    const auto list = QueryAs<IPatternSpotList2>(ApplyJob(ParseJob(job, "job.json")).object.Get());
    std::int32_t count = 0;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    std::vector<std::tuple<double, double, double>> items;
    for (std::int32_t i = 0; i < count; ++i) {
        CComPtr<IPatternSpotListItem> item;
        CComPtr<ICoordinateFloat> position;
        double x = 0, y = 0, dwellTime = 0;
        EXPECT_EQ(list->Item(i, &item), S_OK);
        EXPECT_EQ(item->get_Position(&position), S_OK);
        position->get_X(&x);
        position->get_Y(&y);
        item->get_DwellTime(&dwellTime);
        items.emplace_back(x, y, dwellTime);
    }
    return items;
}

TEST(JobMethodsTest, SeveralArgumentsComeAsOneArrayPerCallAndNoArgumentsAsNull) {
    using Items = std::vector<std::tuple<double, double, double>>;
    EXPECT_EQ(
        ItemsOf(R"({"class": "PatternSpotList2", "AddItem": [[[0.2, 0.3], 1e-6], [[0.4, 0.5], 2e-6]]})"),
        (Items{{0.2, 0.3, 1e-6}, {0.4, 0.5, 2e-6}}));
    // Keys apply in file order: the items added before Clear are gone.
    EXPECT_EQ(ItemsOf(R"({"class": "PatternSpotList2", "AddItem": [[[0.2, 0.3], 1e-6]], "Clear": null,
                          "Add": [{"class": "PatternSpotListItem", "Position": [0.6, 0.7], "DwellTime": 3e-6},
                                  {"class": "Beamweaver.PatternSpotListItem", "Position": [0.8, 0.9]}]})"),
              (Items{{0.6, 0.7, 3e-6}, {0.8, 0.9, 0.0}}));
}

bool IsExclusion(IUnknown* object) {
    VARIANT_BOOL value = VARIANT_FALSE;
    EXPECT_EQ(QueryAs<IExcludablePatternShape>(object)->get_IsExclusion(&value), S_OK);
    return value != VARIANT_FALSE;
}

// A rectangle's clone starts unmarked, so the mark tells which object the job ended with.
TEST(JobMethodsTest, CloneHandsTheJobOnToTheCloneWhileOtherResultsAreLetGo) {
    Norvane::Lumis::Scanning::RegisterComponents();
    const auto apply = [](const char* job) { return ApplyJob(ParseJob(job, "job.json")).object; };
    const auto clone = apply(R"({"class": "PatternRectangle", "IsExclusion": true, "Clone": null,
                                 "BeginDwellTime": 2e-6})");
    EXPECT_FALSE(IsExclusion(clone));
    double dwell = 0.0;
    EXPECT_EQ(QueryAs<IPatternRectangle>(clone.Get())->get_BeginDwellTime(&dwell), S_OK);
    EXPECT_EQ(dwell, 2e-6) << "keys after Clone apply to the clone";

    const auto same = apply(R"({"class": "PatternRectangle", "IsExclusion": true, "Validate": null,
                                "Render": null})");
    EXPECT_TRUE(IsExclusion(same));

    const auto element = QueryAs<IBeamweaver>(
        apply(R"({"class": "BeamweaverElement", "Pattern": {"class": "PatternLine"}, "RepeatCount": 3,
                  "Clone": null})")
            .Get());
    ASSERT_TRUE(element);
    std::int32_t repeats = 0;
    EXPECT_EQ(element->get_RepeatCount(&repeats), S_OK);
    EXPECT_EQ(repeats, 3);
}

} // namespace
