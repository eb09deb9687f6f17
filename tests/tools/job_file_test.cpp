#include "tool_test_support.h"

#include "module/class_table.h"
#include "tools/job_file.h"
#include "tools/tool_error.h"

#include <beamweaver/pattern.h>
#include <beamweaver/shapes.h>
#include <beamweaver/spot.h>
#include <beamweaver/step_wobble.h>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using namespace Norvane::Lumis::Scanning::Tool;

class JobFileTest : public ::testing::Test {
  protected:
    void SetUp() override { Norvane::Lumis::Scanning::RegisterComponents(); }
};

template <class I> CComPtr<I> Applied(const char* job, const char* className) {
    const JobObject applied = ApplyJob(ParseJob(job, "job.json"));
    EXPECT_EQ(applied.className, className);
    return QueryAs<I>(applied.object.Get());
}

// A property's value through its getter; an object comes back held.
template <class O, class I, class T> auto Read(const CComPtr<O>& object, HRESULT (I::*get)(T*)) {
    T value{};
    EXPECT_EQ((object.Get()->*get)(&value), S_OK);
    if constexpr (std::is_pointer_v<T>) {
        CComPtr<std::remove_pointer_t<T>> held;
        held.Attach(value);
        return held;
    } else {
        return value;
    }
}

// The ProgID finds the class, reported by its registered name. X keeps its default range 16384..49152, as
// only its slew rate was given; Y as an array is Range, then SlewRate, the range itself [minimum, maximum].
TEST_F(JobFileTest, NestedObjectsStartFromTheCurrentValueAndArraysSetPropertiesInInterfaceOrder) {
    const auto properties = Applied<IPatternRenderingProperties>(R"({
        "class": "Beamweaver.PatternRenderingProperties", "PreBlankingTime": 3e-6,
        "PatternAlignmentsX": { "SlewRate": 2e11 }, "PatternAlignmentsY": [[100, 200], 5e10] })",
                                                                 "PatternRenderingProperties");
    ASSERT_TRUE(properties);
    EXPECT_EQ(Read(properties, &IPatternRenderingProperties::get_PreBlankingTime), 3e-6);
    for (const auto& [get, minimum, maximum, slewRate] :
         {std::tuple{&IPatternRenderingProperties::get_PatternAlignmentsX, 16384, 49152, 2e11},
          std::tuple{&IPatternRenderingProperties::get_PatternAlignmentsY, 100, 200, 5e10}}) {
        const auto alignment = Read(properties, get);
        const auto range = Read(alignment, &IScanAlignments::get_Range);
        EXPECT_EQ(Read(range, &IRangeInt::get_Minimum), minimum);
        EXPECT_EQ(Read(range, &IRangeInt::get_Maximum), maximum);
        EXPECT_EQ(Read(alignment, &IScanAlignments::get_SlewRate), slewRate);
    }
}

// Keys apply in file order: "Clear" empties the spot list before "Add" fills it (sorted keys would clear
// after adding and leave 0 positions); keys match members whatever their case; arrays fill value objects
// field by field; a method taking one argument is called per element.
TEST_F(JobFileTest, KeysApplyInFileOrderArraysFillValueObjectsMethodsRunPerElement) {
    const auto spots = Applied<IPatternSpotList>(R"({"class": "PatternSpotList", "clear": null,
        "ADD": [[0.25, 0.5], [0.5, 0.75]]})",
                                                 "PatternSpotList");
    ASSERT_TRUE(spots);
    EXPECT_EQ(Read(spots, &IPatternSpotList::get_Count), 2);
    const auto line = Applied<IPatternLine>(R"({"class": "PatternLine", "PITCH": 0.25,
        "Begin": [0.25, 0.75], "TransformationMatrix": [1, 2, 3, 4, 5, 6]})",
                                            "PatternLine");
    ASSERT_TRUE(line);
    EXPECT_EQ(Read(line, &IPatternLine::get_Pitch), 0.25);
    const auto begin = Read(line, &IPatternLine::get_Begin);
    EXPECT_EQ(std::pair(Read(begin, &ICoordinateFloat::get_X), Read(begin, &ICoordinateFloat::get_Y)),
              std::pair(0.25, 0.75));
    const auto matrix = Read(line, &IPatternLine::get_TransformationMatrix);
    EXPECT_EQ(std::pair(Read(matrix, &ITransformationMatrix2D::get_M2),
                        Read(matrix, &ITransformationMatrix2D::get_M5)),
              std::pair(3.0, 6.0));
    const auto list = Applied<IPatternPointList>(R"({"class": "PatternPointList", "SetCount": [5, 3]})",
                                                 "PatternPointList");
    std::int32_t count = 0;
    list->GetCount(&count);
    EXPECT_EQ(count, 3);
}

// A wobble's axes have no setter: their keys, or their values in interface order (Amplitude, Frequency,
// Phase), go onto the axis objects the pattern holds.
TEST_F(JobFileTest, ReadOnlyObjectPropertiesAreSetInPlace) {
    const auto wobble = Applied<IPatternWobble>(R"({"class": "PatternWobble",
        "X": {"Amplitude": 0.1, "Frequency": 3}, "Y": [0.2, 2, 0.5]})",
                                                "PatternWobble");
    ASSERT_TRUE(wobble);
    for (const auto& [get, amplitude, frequency, phase] :
         {std::tuple{&IPatternWobble::get_X, 0.1, 3.0, 0.0},
          std::tuple{&IPatternWobble::get_Y, 0.2, 2.0, 0.5}}) {
        const auto axis = Read(wobble, get);
        EXPECT_EQ(Read(axis, &IWobbleAxis::get_Amplitude), amplitude);
        EXPECT_EQ(Read(axis, &IWobbleAxis::get_Frequency), frequency);
        EXPECT_EQ(Read(axis, &IWobbleAxis::get_Phase), phase);
    }
}

// Messages starting with the file name come from reading the text (matched up to the parser's own
// detail); the others name the JSON path of the failing key and are matched whole.
TEST_F(JobFileTest, ABadJobNamesTheJsonPathAndTheReason) {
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
        {line + R"("Pitch": 1.0})", "Pitch: value refused (0x80070057)"},
        {line + R"("Begin": [1.5, 0.2]})", "Begin: Begin values not correct (0x80070057)"},
        {line + R"("Begin": null})", "Begin: Begin object is null (0x80070057)"},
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
        {wobble + R"("Count": 0})", "Count: Invalid Count (0x80070057)"},
    };
    for (const auto& [job, message] : cases) {
        const std::string what = ToolTest::ErrorOf([&] { ApplyJob(ParseJob(job, "job.json")); });
        EXPECT_EQ(message.rfind("job.json:", 0) == 0 ? what.substr(0, message.size()) : what, message) << job;
    }
}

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
    return R"({"class": "PatternLine", "Begin": )" + std::string(levels - 1, '[') +
           std::string(levels - 1, ']') + "}";
}

// 64 levels parse (and fail only as a value); 65, or 100,000, are refused at the 65th without recursing.
TEST(JobJsonTest, NestingDeeperThanTheLimitIsRefused) {
    const std::string tooDeep = "job.json: malformed job: objects and arrays nested deeper than 64 levels";
    EXPECT_EQ(ParseJob(NestedJob(64), "job.json")["Begin"].size(), 1u);
    EXPECT_EQ(ToolTest::ErrorOf([] { ParseJob(NestedJob(65), "job.json"); }), tooDeep);
    EXPECT_EQ(ToolTest::ErrorOf([] { ParseJob(NestedJob(100'000), "job.json"); }), tooDeep);
    std::string objects = R"({"class": "PatternLine")";
    for (int level = 0; level < 64; ++level)
        objects += R"(, "RenderingProperties": {"PreBlankingTime": 0)";
    EXPECT_EQ(ToolTest::ErrorOf([&] { ParseJob(objects + std::string(64, '}') + "}", "job.json"); }),
              tooDeep);
}

// 100,000 keys in one object: inserting each through the ordered map searches all before it
// (100,000² / 2 = 5·10⁹ comparisons, minutes here); the document keeps them in file order.
TEST(JobJsonTest, AJobWithAHundredThousandKeysParsesInLinearTime) {
    std::string text = R"({"class": "PatternLine")";
    for (int key = 0; key < 100'000; ++key)
        text += ", \"k" + std::to_string(key) + "\": " + std::to_string(key);
    const Json job = ParseJob(text + "}", "job.json");
    ASSERT_EQ(job.size(), 100'001u);
    EXPECT_EQ(std::next(job.begin()).key(), "k0");
    EXPECT_EQ(job.back(), 99'999);
    EXPECT_EQ(job.find("k50000").value(), 50'000);
}

} // namespace
