// Objects that clone themselves without being patterns (exclusion shapes and zones, renderer elements): Clone
// and CopyTo through their member tables give an object that reads the same and filters the same points.
#include "conformance/conformance_support.h"

#include "common/pattern_test_support.h"

#include <gtest/gtest.h>

namespace conformance {
namespace {

using namespace Norvane::testing;
using Norvane::CheckResult;

struct CloneableCase {
    const char* name;
    const char* job; // a state away from the defaults
    // Whether the object is a point filter whose filtering the copies must repeat.
    bool filters = true;
    // Whether CopyTo can be called by name: an element is no IPattern, which CopyTo's argument must be.
    bool copyToByName = true;
};

const CloneableCase kCloneables[] = {
    {"ShapeRectangle", R"({"Rectangle": [0.2, 0.1, 0.6, 0.7], "TransformationMatrix": [1, 0.1, 0, 0, 1, 0.05],
                           "DACRangeX": [0, 65535], "DACRangeY": [1000, 60000]})"},
    {"ShapeCircle", R"({"Center": [0.4, 0.6], "InnerRadius": 0.1, "OuterRadius": 0.3,
                        "DACRangeX": [0, 65535], "DACRangeY": [0, 65535]})"},
    {"ShapePolygon", R"({"AddPoint": [[0.1, 0.1], [0.8, 0.2], [0.3, 0.9]], "DACRangeX": [0, 65535],
                         "DACRangeY": [0, 65535]})"},
    {"ExclusionZone", R"({"AddShape": [{"class": "ShapeCircle", "Center": [0.3, 0.3], "OuterRadius": 0.2,
                                        "DACRangeX": [0, 65535], "DACRangeY": [0, 65535]},
                                       {"class": "ShapeRectangle", "Rectangle": [0.5, 0.5, 0.9, 0.8],
                                        "DACRangeX": [0, 65535], "DACRangeY": [0, 65535]}]})"},
    // The pattern is copied as a new pattern of its own: the clone reads the same, deep.
    {.name = "BeamweaverElement",
     .job = R"({"RepeatCount": 3, "Pattern": {"class": "PatternLine", "Pitch": 0.05, "End": [0.5, 0.25]}})",
     .filters = false,
     .copyToByName = false},
};

CComPtr<IUnknown> CallCloneByName(IDispatch* object) {
    for (const DescribedInterface& described : DescribedInterfaces(object))
        for (const MemberDescription& member : described.description->members)
            if (std::string(member.name) == "Clone" && member.params.empty()) {
                CComVariant result;
                EXPECT_TRUE(member.invoke(described.pointer.Get(), nullptr, &result).called);
                return result.punkVal;
            }
    return nullptr;
}

void CallCopyToByName(IDispatch* object, IDispatch* target) {
    for (const DescribedInterface& described : DescribedInterfaces(object))
        for (const MemberDescription& member : described.description->members)
            if (std::string(member.name) == "CopyTo" && member.params.size() == 1) {
                CComVariant argument(target);
                EXPECT_EQ(member.invoke(described.pointer.Get(), &argument, nullptr).hr, S_OK);
                return;
            }
    ADD_FAILURE() << "no CopyTo";
}

class CloneableConformance : public LibraryTest, public ::testing::WithParamInterface<CloneableCase> {};

TEST_P(CloneableConformance, CloneAndCopyToReadAndFilterLikeTheOriginal) {
    const CloneableCase& c = GetParam();
    auto original = BuildObject(c.name, c.job);
    const Snapshot snapshot = ReadSnapshot(original);
    const auto filtered = c.filters ? FilteredGrid(original) : std::vector<PatternPoint>{};
    if (c.filters) {
        ASSERT_LT(filtered.size(), 256u) << "the row's state must remove some grid points";
        ASSERT_NE(FilteredGrid(BuildObject(c.name, "{}")).size(), filtered.size())
            << "the row's state must matter";
    } else {
        ASSERT_NE(ReadSnapshot(BuildObject(c.name, "{}")), snapshot) << "the row's state must matter";
    }

    auto clone = CallCloneByName(original);
    ASSERT_TRUE(clone);
    EXPECT_NE(QueryAs<IUnknown>(clone.Get()).Get(), QueryAs<IUnknown>(original.Get()).Get());
    EXPECT_EQ(ReadSnapshot(clone), snapshot);
    if (c.filters) {
        EXPECT_EQ(ToString(FilteredGrid(clone)), ToString(filtered));
    }
    if (!c.copyToByName)
        return;

    auto target = BuildObject(c.name, "{}");
    CallCopyToByName(original, target);
    EXPECT_EQ(ReadSnapshot(target), snapshot);
    EXPECT_EQ(ToString(FilteredGrid(target)), ToString(filtered));
}

void PrintTo(const CloneableCase& c, std::ostream* out) {
    *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryCloneable, CloneableConformance, ::testing::ValuesIn(kCloneables),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace conformance
