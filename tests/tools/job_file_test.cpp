// How a job builds its object: keys in file order onto the members they name, arrays into value objects
// and method calls, nested objects from their "class", a Clone continuing on the clone; and every way a
// job is refused.
#include "tool_test_support.h"

#include "core/support/snapshot_numbers.h"
#include "module/class_table.h"
#include "tools/job_file.h"

#include <beamweaver/exclusion.h>
#include <beamweaver/spot.h>

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace Norvane::Lumis::Scanning::Tool;

// Each test starts with the components registered, because the jobs look up their classes by name
// or ProgID.
class JobFileTest : public ::testing::Test {
  protected:
    void SetUp() override { Norvane::Lumis::Scanning::RegisterComponents(); }
};

// The object's readable numbers and booleans, and whether it is marked as an exclusion.
std::map<std::string, double> Readings(IUnknown* object) {
    // Starts from the support's numeric readings. It adds IsExclusion as 1 or 0 only for objects
    // with the excludable-shape interface; other objects get no such key.
    auto readings = Norvane::testing::ReadNumbers(object);
    if (auto shape = QueryAs<IExcludablePatternShape>(object)) {
        VARIANT_BOOL exclusion = VARIANT_FALSE;
        EXPECT_EQ(shape->get_IsExclusion(&exclusion), S_OK);
        readings["IsExclusion"] = exclusion != VARIANT_FALSE;
    }
    return readings;
}

// Each case gives a description, the job text, the class name as registered, and readings by
// dotted path. Only the listed paths are checked, and other readings are ignored.
TEST_F(JobFileTest, KeysApplyInFileOrderOntoTheMembersTheyName) {
    const struct {
        const char* name;
        const char* job;
        const char* className; // as registered
        std::vector<std::pair<const char*, double>> readings;
    } cases[] = {
        {"a ProgID names the class; a nested object starts from the current value (X keeps its range "
         "16384..49152); an array sets properties in interface order (Range, then SlewRate)",
         R"({"class": "Beamweaver.PatternRenderingProperties", "PreBlankingTime": 3e-6,
             "PatternAlignmentsX": {"SlewRate": 2e11}, "PatternAlignmentsY": [[100, 200], 5e10]})",
         "PatternRenderingProperties",
         {{"PreBlankingTime", 3e-6},
          {"PatternAlignmentsX.Range.Minimum", 16384},
          {"PatternAlignmentsX.Range.Maximum", 49152},
          {"PatternAlignmentsX.SlewRate", 2e11},
          {"PatternAlignmentsY.Range.Minimum", 100},
          {"PatternAlignmentsY.Range.Maximum", 200},
          {"PatternAlignmentsY.SlewRate", 5e10}}},
        {"keys match whatever their case; clear runs before ADD (sorted keys would leave 0 positions); a "
         "one-argument method runs per element",
         R"({"class": "PatternSpotList", "clear": null, "ADD": [[0.25, 0.5], [0.5, 0.75]]})",
         "PatternSpotList",
         {{"Count", 2}}},
        {"arrays fill value objects field by field; a nested object is put back",
         R"({"class": "PatternLine", "PITCH": 0.25, "Begin": [0.25, 0.75],
             "TransformationMatrix": [1, 2, 3, 4, 5, 6], "RenderingProperties": {"PreBlankingTime": 2e-6}})",
         "PatternLine",
         {{"RenderingProperties.PreBlankingTime", 2e-6},
          {"RenderingProperties.PostBlankingTime", 1e-6},
          {"Pitch", 0.25},
          {"Begin.X", 0.25},
          {"Begin.Y", 0.75},
          {"TransformationMatrix.M2", 3},
          {"TransformationMatrix.M5", 6}}},
        {"read-only object properties are set in place, by keys or in interface order (Amplitude, "
         "Frequency, Phase)",
         R"({"class": "PatternWobble", "X": {"Amplitude": 0.1, "Frequency": 3}, "Y": [0.2, 2, 0.5]})",
         "PatternWobble",
         {{"X.Amplitude", 0.1},
          {"X.Frequency", 3},
          {"X.Phase", 0},
          {"Y.Amplitude", 0.2},
          {"Y.Frequency", 2},
          {"Y.Phase", 0.5}}},
        {"keys after Clone apply to the clone, which starts unmarked",
         R"({"class": "PatternRectangle", "IsExclusion": true, "Clone": null, "BeginDwellTime": 2e-6})",
         "PatternRectangle",
         {{"IsExclusion", 0}, {"BeginDwellTime", 2e-6}}},
        {"the results of other methods are let go",
         R"({"class": "PatternRectangle", "IsExclusion": true, "Validate": null, "Render": null})",
         "PatternRectangle",
         {{"IsExclusion", 1}}},
        {"an element's clone is an element of its own",
         R"({"class": "BeamweaverElement", "Pattern": {"class": "PatternLine"}, "RepeatCount": 3,
             "Clone": null})",
         "BeamweaverElement",
         {{"RepeatCount", 3}}},
    };
    // SCOPED_TRACE labels any failure with the case's description.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ParseJob takes the text and the file name used in messages; ApplyJob then creates the
        // object and applies the keys.
        const JobObject applied = ApplyJob(ParseJob(c.job, "job.json"));
        EXPECT_EQ(applied.className, c.className);
        const auto readings = Readings(applied.object);
        for (const auto& [path, value] : c.readings) {
            // ASSERT ends the case before at() would throw on a missing path.
            ASSERT_TRUE(readings.contains(path)) << path;
            EXPECT_EQ(readings.at(path), value) << path;
        }
    }
}

// (x, y, dwell) of every item of a second spot list.
std::vector<std::tuple<double, double, double>> ItemsOf(const char* job) {
    // Reads Count, then each item by index from 0 to Count - 1, taking its position and dwell
    // through Readings.
    const auto list = QueryAs<IPatternSpotList2>(ApplyJob(ParseJob(job, "job.json")).object.Get());
    std::int32_t count = 0;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    std::vector<std::tuple<double, double, double>> items;
    for (std::int32_t i = 0; i < count; ++i) {
        CComPtr<IPatternSpotListItem> item;
        EXPECT_EQ(list->Item(i, &item), S_OK);
        const auto readings = Readings(item);
        items.emplace_back(readings.at("Position.X"), readings.at("Position.Y"), readings.at("DwellTime"));
    }
    return items;
}

// A method of several arguments takes one array per call; objects in the arrays are made from their
// "class" (a ProgID too) and their keys.
TEST_F(JobFileTest, SeveralArgumentsComeAsOneArrayPerCall) {
    using Items = std::vector<std::tuple<double, double, double>>;
    // Each element of AddItem is one call's argument array: a position array, then a dwell time.
    EXPECT_EQ(
        ItemsOf(R"({"class": "PatternSpotList2", "AddItem": [[[0.2, 0.3], 1e-6], [[0.4, 0.5], 2e-6]]})"),
        (Items{{0.2, 0.3, 1e-6}, {0.4, 0.5, 2e-6}}));
    // Clear drops the item that AddItem put in, so only the two Add items remain. The second gives
    // no DwellTime and reads 0.0.
    EXPECT_EQ(ItemsOf(R"({"class": "PatternSpotList2", "AddItem": [[[0.2, 0.3], 1e-6]], "Clear": null,
                          "Add": [{"class": "PatternSpotListItem", "Position": [0.6, 0.7], "DwellTime": 3e-6},
                                  {"class": "Beamweaver.PatternSpotListItem", "Position": [0.8, 0.9]}]})"),
              (Items{{0.6, 0.7, 3e-6}, {0.8, 0.9, 0.0}}));
}

// Messages starting with the file name come from reading the text (matched up to the parser's own
// detail); the others name the JSON path of the failing key and are matched whole.
TEST_F(JobFileTest, ABadJobNamesTheJsonPathAndTheReason) {
    // Each prefix opens a job that the cases complete. line alone is unterminated, which makes the
    // first parse error.
    const std::string line = R"({"class": "PatternLine", )";
    const std::string rendering = line + R"("RenderingProperties": )";
    const std::string spots = R"({"class": "PatternSpotList2", )";
    const std::string wobble = R"({"class": "PatternWobble", )";
    const std::pair<std::string, std::string> cases[] = {
        {line, "job.json: malformed JSON: parse error at line 1"},
        {"", "job.json: malformed JSON: parse error at line 1"},
        {line + R"("Pitch": 1e400})", "job.json: malformed JSON: number overflow parsing '1e400'"},
        {R"([{"class": "PatternLine"}])",
         "job.json: malformed job: a job is one JSON object with a \"class\" key"},
        {rendering + R"({"PreBlankingTime": 1, "PreBlankingTime": 2}})",
         "job.json: malformed job: the key \"PreBlankingTime\" appears twice in one object"},
        {line + R"("pitch": 0.1, "Begin": [0.1, 0.1], "PITCH": 0.2})",
         "job.json: malformed job: the key \"PITCH\" appears twice in one object (as \"pitch\"; case does "
         "not matter)"},
        // Control characters stay escapes, and nothing after a NUL is lost.
        {line + R"("Pi\u0000tch": 0.1})", R"(Pi\u0000tch: unknown property or method of IPatternLine)"},
        {line + R"("Pi\ntch": 0.1})", R"(Pi\u000atch: unknown property or method of IPatternLine)"},
        {R"({"class": "Pattern\u0000Line"})", R"(class: unknown class "Pattern\u0000Line")"},
        {R"({"Pitch": 0.1})", "class: missing: a job names the class of the object to create"},
        {R"({"class": 5})", "class: expected a class name or ProgID string"},
        {R"({"class": "PatternLinee"})", "class: unknown class \"PatternLinee\""},
        {line + R"("Pitchh": 0.1})", "Pitchh: unknown property or method of IPatternLine"},
        {R"({"class": "SubPatternCollection", "TotalPointCount": 1})",
         "TotalPointCount: read-only property of ISubPatternCollection"},
        {line + R"("Pitch": "fine"})", "Pitch: value of the wrong type, expected a number (0x80020005)"},
        {line + R"("Pitch": [0.1]})", "Pitch: value of the wrong type, expected a number"},
        {line + R"("MultiPass": 0.5})",
         "MultiPass: value of the wrong type, expected an integer (0x80020005)"},
        {line + R"("MultiPass": 1e12})", "MultiPass: value out of range (0x8002000A)"},
        {line + R"("Begin": [0.1]})", "Begin: expected 2 values (X, Y), got 1"},
        {line + R"("Begin": ["a", 0.1]})",
         "Begin[0]: value of the wrong type, expected a number (0x80020005)"},
        {line + R"("Begin": 0.1})",
         "Begin: value of the wrong type, expected an object, an array of its property values, or null"},
        {rendering + R"({"PatternAlignmentsX": {"Range": [70000, 1]}}})",
         "RenderingProperties.PatternAlignmentsX.Range: Range values not correct (0x80070057)"},
        {rendering + R"({"PreBlankingTime": -1}})",
         "RenderingProperties.PreBlankingTime: value refused (0x80070057)"},
        {rendering + R"({"class": "CoordinateFloat"}})",
         "RenderingProperties.class: CoordinateFloat is not of the type this member takes"},
        // The second call asks for more points than a list can hold (2^31 − 1).
        {R"({"class": "PatternPointList", "SetCount": [5, 3000000000]})",
         "SetCount[1]: value refused (0x80070057)"},
        {R"({"class": "PatternPointList", "SetCount": 5})",
         "SetCount: expected an array with one argument per call"},
        {line + R"("Render": []})", "Render: the method takes no arguments; null calls it once"},
        {spots + R"("AddItem": {"x": 1}})",
         "AddItem: expected an array with one array of arguments per call"},
        {spots + R"("AddItem": [[[0.2, 0.3]]]})",
         "AddItem[0]: expected an array of the method's 2 arguments"},
        {spots + R"("AddItem": [[[0.2, 0.3], "long"]]})",
         "AddItem[0][1]: value of the wrong type, expected a number (0x80020005)"},
        {spots + R"("AddItem": [[null, 1e-6]]})", "AddItem[0]: null ICoordinateFloat (0x80004003)"},
        {spots + R"("Add": [{"class": "PatternSpotList"}]})",
         "Add[0].class: PatternSpotList is not of the type this member takes"},
        {wobble + R"("X": 0.5})", "X: read-only property of IPatternWobble: its object takes a JSON object "
                                  "of its keys or an array of its property values"},
        {wobble + R"("Y": {"class": "PatternWobble"}})",
         "Y.class: a read-only property keeps its own object; no class can be given"},
        {wobble + R"("X": {"Amplitude": "wide"}})",
         "X.Amplitude: value of the wrong type, expected a number (0x80020005)"},
        {wobble + R"("X": [0.1]})", "X: expected 3 values (Amplitude, Frequency, Phase), got 1"},
    };
    for (const auto& [job, message] : cases) {
        const std::string what = ToolTest::ErrorOf([&] { ApplyJob(ParseJob(job, "job.json")); });
        EXPECT_EQ(message.rfind("job.json:", 0) == 0 ? what.substr(0, message.size()) : what, message) << job;
    }
}

// A missing file reports the system's reason, and a directory is named as such. /dev/zero never
// ends, so it is refused once it passes the 64 MiB limit.
TEST(JobJsonTest, AnUnreadableOrEndlessFileIsNamed) {
    ToolTest::TemporaryDirectory directory;
    EXPECT_EQ(ToolTest::ErrorOf([&] { ReadJobFile(directory / "missing.json"); }),
              directory / "missing.json" + ": cannot read the job file: No such file or directory");
    EXPECT_EQ(ToolTest::ErrorOf([&] { ReadJobFile(directory.path); }),
              directory.path + ": cannot read the job file: it is a directory");
    EXPECT_EQ(ToolTest::ErrorOf([] { ReadJobFile("/dev/zero"); }), "/dev/zero: job file larger than 64 MiB");
}

// A line job whose "Begin" holds levels - 1 nested arrays: levels containers open at once.
std::string NestedJob(std::size_t levels) {
    // The outer object counts as one level, so levels 3 gives {"class": "PatternLine", "Begin":
    // [[]]}: one object and two arrays.
    return R"({"class": "PatternLine", "Begin": )" + std::string(levels - 1, '[') +
           std::string(levels - 1, ']') + "}";
}

// 64 levels parse (and fail only as a value); 65, or 100,000, are refused at the 65th without recursing.
TEST(JobJsonTest, NestingDeeperThanTheLimitIsRefused) {
    const std::string tooDeep = "job.json: malformed job: objects and arrays nested deeper than 64 levels";
    // At 64 levels Begin holds 63 arrays; its size is 1 because it holds one inner array.
    EXPECT_EQ(ParseJob(NestedJob(64), "job.json")["Begin"].size(), 1u);
    EXPECT_EQ(ToolTest::ErrorOf([] { ParseJob(NestedJob(65), "job.json"); }), tooDeep);
    EXPECT_EQ(ToolTest::ErrorOf([] { ParseJob(NestedJob(100'000), "job.json"); }), tooDeep);
    // The outer object plus 64 nested RenderingProperties objects makes 65 levels, closed by 64
    // braces and the outer one.
    std::string objects = R"({"class": "PatternLine")";
    for (int level = 0; level < 64; ++level)
        objects += R"(, "RenderingProperties": {"PreBlankingTime": 0)";
    EXPECT_EQ(ToolTest::ErrorOf([&] { ParseJob(objects + std::string(64, '}') + "}", "job.json"); }),
              tooDeep);
}

// 100,000 keys in one object: inserting each through the ordered map searches all before it
// (100,000² / 2 = 5·10⁹ comparisons, minutes here); the document keeps them in file order.
TEST(JobJsonTest, AJobWithAHundredThousandKeysParsesInLinearTime) {
    // Keys k0 to k99999 follow "class", each with its own index as its value.
    std::string text = R"({"class": "PatternLine")";
    for (int key = 0; key < 100'000; ++key)
        text += ", \"k" + std::to_string(key) + "\": " + std::to_string(key);
    const Json job = ParseJob(text + "}", "job.json");
    // 100,001 counts "class" and the 100,000 keys.
    ASSERT_EQ(job.size(), 100'001u);
    // After "class" the first key is k0; back() is the last key's value, 99,999, and a key is
    // still found by name.
    EXPECT_EQ(std::next(job.begin()).key(), "k0");
    EXPECT_EQ(job.back(), 99'999);
    EXPECT_EQ(job.find("k50000").value(), 50'000);
}

} // namespace
