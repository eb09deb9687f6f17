// Every refused value of every class, applied as a job key to an object set up by another job: the call
// fails with the exact reason (the library's text and HRESULT, as the program reports them) and the
// object reads and renders exactly as before. Values the checks must still let through are listed too.
#include "conformance/conformance_support.h"

#include "common/pattern_test_support.h"
#include "tools/job_file.h"
#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace conformance {
namespace {

using Norvane::Lumis::Scanning::Tool::ApplyJobKeys;
using Norvane::Lumis::Scanning::Tool::Json;
using Norvane::Lumis::Scanning::Tool::ToolError;

// One key of a class given each of several values (a JSON array; "NaN" and "Inf" stand for those numbers).
struct KeyValues {
    // The class that BuildObject constructs for this row. It is also the first part of the test
    // name that NameOf builds.
    const char* className;
    // Passed to BuildObject along with className. Many rows pass "{}", which gives no keys at all.
    // Observe then records the state reached here as the baseline every refused value must leave
    // intact.
    const char* setup; // a job applied first, so that a refusal has something to keep
    // The only key of each attempted job. Json{{key, value}} makes a one-member job, so a method
    // key such as AddPoint receives that value as its array of entries.
    const char* key;
    // ValuesOf parses this once per test. Each element of the outer array is a separate attempt.
    // "[0, -1]" is two scalar attempts, while "[[2], [-1]]" is two jobs with the entry arrays [2]
    // and [-1].
    const char* values;
    // Compared with EXPECT_EQ against the text FailureOf returns. One text serves every value of
    // the row, so values that fail with different reasons need separate rows, as with End's [0.5,
    // -0.1] and null. The accepted test compares against "applied" and never reads this field.
    const char* message; // for refusals: the whole reason; accepted values leave it null
};

// Reasons of plain refusals: the library gives no text of its own.
#define REFUSED(key) key ": value refused (0x80070057)"
// Like REFUSED, this pastes adjacent string literals together at compile time, with the key
// appearing twice. NULL_OBJECT("End") becomes "End: End object is null (0x80070057)".
#define NULL_OBJECT(key) key ": " key " object is null (0x80070057)"
// Shared by the dwell-time rows: zero, a small negative, and the two strings that
// WithSpecialNumbers turns into quiet NaN and infinity. These rows expect zero to be refused.
// PatternSpotList's DwellTime in kAccepted, by contrast, takes 0 and -1e-6.
constexpr const char* kDwells = R"([0, -1e-6, "NaN", "Inf"])";
// Three vertices, indices 0 to 2, so the ModifyPoint row's indices 3 and -1 both fall outside. The
// 0.125 pitches lie inside the open interval that the ScanStrategy row probes.
constexpr const char* kTriangle = R"({"AddPoint": [[0.125, 0.125], [0.875, 0.125], [0.5, 0.875]],
                                      "ScanStrategy": {"PitchX": 0.125, "PitchY": 0.125}})";
// Sets RepeatCount to 3 and gives the element a pattern. Refusing RepeatCount 0 or -1, or a null
// Pattern, then has these values to keep.
constexpr const char* kElement = R"({"Pattern": {"class": "PatternRectangle"}, "RepeatCount": 3})";
// Two members, so that a refused index has neighbours to keep.
constexpr const char* kMembers =
    R"({"Add": [{"class": "BeamweaverElement", "Pattern": {"class": "PatternLine"}},
                                             {"class": "BeamweaverElement", "Pattern": {"class": "PatternRectangle",
                                              "Rectangle": [0.5, 0.5, 0.9, 0.9]}}]})";
// BW_SOURCE_DIR sits between two raw literals, so the path is absolute in the source tree and does
// not depend on the working directory. Load takes an entry array, hence the brackets around the
// string.
constexpr const char* kLoadedBitmap = R"({"Load": [")" BW_SOURCE_DIR R"(/examples/bitmap_gradient.bmp"]})";
// Stream files of the sources suite's data.
#define STREAM_DATA(name) "\"" BW_SOURCE_DIR "/tests/sources/data/" name "\""
// STREAM_DATA wraps each path in escaped double quotes so it lands in the JSON as a string. Every
// Load row below compares against the points read from this file.
constexpr const char* kStreamSetup = "{\"Load\": [" STREAM_DATA("dac_two_points.str") "]}";
// A collection with DwellTimeResolution 1e-7 and one added entry holding a single-point list. The
// Pattern rows expect a null collection, a resolution of 0, and a collection that never sets the
// resolution to all fail. Each must leave this collection in place.
constexpr const char* kRawMillSetup =
    R"({"Pattern": {"class": "SubPatternCollection", "DwellTimeResolution": 1e-7,
    "Add": [[{"class": "PatternPointList", "Points": [[100, 200, 5, 0]]}, 0, 10, 20, 3]]}})";
// Two records that are each within range, so a refused Points job has a two-point list to keep.
constexpr const char* kTwoRecords = R"({"Points": [[1, 2, 3, 4], [5, 6, 7, 8]]})";
// Tool-side reason text, which carries no HRESULT in parentheses. The rows show the upper bounds
// are inclusive: 65535 and 255 are accepted, while 65536, 256 and -1 are refused. It is prefixed
// with "Points[n]: ", where n is the first bad record. In [[1, 2, 3, 4], [1, 2, 3]] the short
// record sits at 1, giving "Points[1]".
#define POINT_RECORD "expected [x, y, dwell, flags]: x, y and dwell 0 to 65535, flags 0 to 255"
// Indices 0 to 2, so ModifyPoint at 3 or -1 is out of range. The "{}" ShapePolygon rows instead
// expect the null and value reasons, even at index 7 on a polygon with no points. There, the point
// check is reported rather than the index.
constexpr const char* kShapeTriangle = R"({"AddPoint": [[0.1, 0.1], [0.5, 0.1], [0.1, 0.5]]})";
// One rectangle shape with full 0 to 65535 DAC ranges. A null AddShape, RemoveShape,
// ContainsShape, AddShapeFromPatternShape or CopyTo therefore has a populated zone that must not
// change.
constexpr const char* kZone = R"({"AddShape": [{"class": "ShapeRectangle", "Rectangle": [0.2, 0.2, 0.6, 0.6],
                                                 "DACRangeX": [0, 65535], "DACRangeY": [0, 65535]}]})";

// The bracketed number in a method key's reason is the position of the failing entry within that
// key's array. Each attempt here holds one entry, so it reads [0]. The exception is Points, whose
// array is the records themselves.
const KeyValues kRefusals[] = {
    {"PatternLine", R"({"MultiPass": 1})", "Pitch", R"([0, 1, -0.1, "NaN", "Inf"])", REFUSED("Pitch")},
    {"PatternLine", "{}", "BeginDwellTime", kDwells, REFUSED("BeginDwellTime")},
    {"PatternLine", "{}", "EndDwellTime", kDwells, REFUSED("EndDwellTime")},
    {"PatternLine", "{}", "MultiPass", "[2, 3, -1]", REFUSED("MultiPass")},
    {"PatternLine", "{}", "Begin", "[[1.0000001, 0.5], [-0.1, 0.5], [0.5, \"NaN\"]]",
     "Begin: Begin values not correct (0x80070057)"},
    {"PatternLine", "{}", "End", "[[0.5, -0.1]]", "End: End values not correct (0x80070057)"},
    {"PatternLine", "{}", "End", "[null]", NULL_OBJECT("End")},
    {"PatternLine", "{}", "TransformationMatrix", "[null]", NULL_OBJECT("TransformationMatrix")},
    {"PatternLine", "{}", "RenderingProperties", "[null]",
     "RenderingProperties: null IPatternRenderingProperties (0x80070057)"},

    {"PatternRectangle", R"({"Rectangle": [0.1, 0.2, 0.3, 0.4], "ScanStrategy": {"PitchX": 0.05}})",
     "BeginDwellTime", kDwells, REFUSED("BeginDwellTime")},
    {"PatternRectangle", "{}", "EndDwellTime", kDwells, REFUSED("EndDwellTime")},
    // Pitches lie in the open interval (0, 1); the strategy object takes any, the pattern refuses.
    {"PatternRectangle", "{}", "ScanStrategy",
     R"([{"PitchX": 1}, {"PitchX": 0}, {"PitchX": -0.1}, {"PitchX": "NaN"}, {"PitchY": 1}, {"PitchY": 0}])",
     REFUSED("ScanStrategy")},
    {"PatternRectangle", "{}", "ScanStrategy", "[null]", NULL_OBJECT("ScanStrategy")},
    // Left of the field, past the right edge, inverted in X, inverted in Y.
    {"PatternRectangle", "{}", "Rectangle",
     "[[-0.1, 0, 0.5, 0.5], [0, 0, 1.1, 0.5], [0.6, 0, 0.5, 0.5], [0, 0.6, 0.5, 0.5]]",
     "Rectangle: Rectangle values not correct (0x80070057)"},
    {"PatternRectangle", "{}", "Rectangle", "[null]", NULL_OBJECT("Rectangle")},

    {"PatternCircle", R"({"InnerRadius": 0.1})", "InnerDwellTime", kDwells, REFUSED("InnerDwellTime")},
    {"PatternCircle", "{}", "OuterDwellTime", kDwells, REFUSED("OuterDwellTime")},
    {"PatternCircle", "{}", "OuterRadius", "[1.01]", REFUSED("OuterRadius")},
    {"PatternCircle", "{}", "InnerRadius", "[-0.01]", REFUSED("InnerRadius")},
    {"PatternCircle", "{}", "InnerCircleBlankingTime", "[-1e-9]", REFUSED("InnerCircleBlankingTime")},
    {"PatternCircle", "{}", "ScanStrategy", "[null]", NULL_OBJECT("ScanStrategy")},
    {"PatternCircle", "{}", "Center", "[null]", "Center: null ICoordinateFloat (0x80004003)"},
    {"PatternCircle", "{}", "Center", "[[1.5, 0.5]]", "Center: Origin values not correct (0x80070057)"},

    {"PatternPolygon", kTriangle, "ScanStrategy", R"([{"PitchX": 0}, {"PitchY": 1}, {"PitchX": -0.1}])",
     REFUSED("ScanStrategy")},
    {"PatternPolygon", kTriangle, "AddPoint", "[[null]]", "AddPoint[0]: Point object is null (0x80070057)"},
    {"PatternPolygon", kTriangle, "AddPoint", "[[[1.5, 0.5]]]",
     "AddPoint[0]: Point values not correct (0x80070057)"},
    {"PatternPolygon", kTriangle, "ModifyPoint", "[[[0, null]]]",
     "ModifyPoint[0]: Point object is null (0x80070057)"},
    {"PatternPolygon", kTriangle, "ModifyPoint", "[[[0, [0.5, -0.1]]]]",
     "ModifyPoint[0]: Point values not correct (0x80070057)"},
    // The triangle has vertices 0 to 2.
    {"PatternPolygon", kTriangle, "ModifyPoint", "[[[3, [0.5, 0.5]]], [[-1, [0.5, 0.5]]]]",
     "ModifyPoint[0]: Index out of range (0x80070057)"},

    {"PatternSpot", R"({"Position": [0.25, 0.75]})", "DwellTime", kDwells, REFUSED("DwellTime")},
    {"PatternSpot", "{}", "Position", "[null]", "Position: null ICoordinateFloat (0x80004003)"},
    {"PatternSpotList", R"({"Add": [[0.2, 0.3]]})", "SamplesPerPosition", "[0, -3]",
     REFUSED("SamplesPerPosition")},
    {"PatternSpotList2", "{}", "SamplesPerPosition", "[0]", REFUSED("SamplesPerPosition")},
    {"PatternSpotList2", "{}", "Add", "[[null]]", "Add[0]: null IPatternSpotListItem (0x80004003)"},
    {"PatternSpotListItem", "{}", "DwellTime", R"([0, -1, "NaN"])", REFUSED("DwellTime")},
    {"PatternSpotList", R"({"Add": [[0.1, 0.2], [0.3, 0.4]]})", "Item", "[[-1], [2], [-2147483648]]",
     "Item[0]: invalid vector<T> subscript (0x80070057)"},
    {"PatternSpotList2", R"({"AddItem": [[[0.5, 0.5], 2e-6]]})", "Item", "[[-1], [1]]",
     "Item[0]: invalid vector<T> subscript (0x80070057)"},

    {"BeamweaverElement", kElement, "RepeatCount", "[0, -1]", REFUSED("RepeatCount")},
    {"BeamweaverElement", kElement, "Pattern", "[null]", "Pattern: Pattern object is null (0x80004003)"},
    // Indices run from 0 to Count - 1 = 1; these refusals come without a text of the library's.
    {"BeamweaverCollection", kMembers, "Remove", "[[2], [-1]]", "Remove[0]: value refused (0x80070057)"},
    {"BeamweaverCollection", kMembers, "Item", "[[2], [-1]]", "Item[0]: value refused (0x80070057)"},
    {"BeamweaverCollection", kMembers, "Add", "[[null]]", "Add[0]: value refused (0x80004003)"},
    {"BeamweaverCollection", kMembers, "GetIndex", R"([[{"class": "BeamweaverElement"}], [null]])",
     "GetIndex[0]: value refused (0x80070057)"},
    {"BeamweaverCollection", kMembers, "RenderingProperties", "[null]",
     "RenderingProperties: null IPatternRenderingProperties (0x80070057)"},

    {"PatternRegularCrossSection", R"({"SectionCount": 3})", "DwellTime", kDwells, REFUSED("DwellTime")},
    // One section per DAC step at most: 65536.
    {"PatternRegularCrossSection", R"({"SectionCount": 3})", "SectionCount", "[0, -1, 65537]",
     REFUSED("SectionCount")},
    {"PatternRegularCrossSection", "{}", "PitchX", R"([0, 1, -0.1, "NaN"])", REFUSED("PitchX")},
    {"PatternRegularCrossSection", "{}", "Rectangle", "[[0.6, 0, 0.5, 0.5], [0, 0, 0.5, 1.1]]",
     "Rectangle: Rectangle values not correct (0x80070057)"},
    {"PatternRegularCrossSection", "{}", "TransformationMatrix", "[null]",
     NULL_OBJECT("TransformationMatrix")},
    {"PatternMultiPassCrossSection", R"({"PassCount": 2})", "DwellTime", kDwells, REFUSED("DwellTime")},
    {"PatternMultiPassCrossSection", R"({"PassCount": 2})", "PassCount", "[0, -3]", REFUSED("PassCount")},
    {"PatternMultiPassCrossSection", "{}", "ScanRatio", R"([0, -1, "NaN", "Inf"])", REFUSED("ScanRatio")},
    {"PatternMultiPassCrossSection", "{}", "PitchY", R"([1, 0])", REFUSED("PitchY")},
    {"PatternMultiPassCrossSection", "{}", "Rectangle", "[null]", NULL_OBJECT("Rectangle")},

    {"PatternStep", R"({"LineTime": 1e-4})", "LineTime", R"([0, -1e-5, "NaN"])", REFUSED("LineTime")},
    {"PatternWobble", R"({"DwellTime": 1e-4, "Count": 10})", "DwellTime", kDwells,
     "DwellTime: Invalid DwellTime (0x80070057)"},
    {"PatternWobble", R"({"Count": 10})", "Count", "[0, -1, -2147483648]",
     "Count: Invalid Count (0x80070057)"},

    {"PatternBitmapFile", kLoadedBitmap, "MinDwellTime", kDwells, REFUSED("MinDwellTime")},
    {"PatternBitmapFile", kLoadedBitmap, "MaxDwellTime", kDwells, REFUSED("MaxDwellTime")},
    {"PatternBitmapFile", kLoadedBitmap, "Rectangle",
     "[[0.6, 0, 0.5, 0.5], [0, 0, 0.5, 1.01], [-0.1, 0, 1, 1]]",
     "Rectangle: Rectangle values not correct (0x80070057)"},
    {"PatternBitmapFile", kLoadedBitmap, "Rectangle", "[null]", NULL_OBJECT("Rectangle")},
    {"PatternBitmapFile", kLoadedBitmap, "ScanStrategy", "[null]", NULL_OBJECT("ScanStrategy")},
    {"PatternBitmapFile", kLoadedBitmap, "TransformationMatrix", "[null]",
     NULL_OBJECT("TransformationMatrix")},
    {"PatternBitmapFile", kLoadedBitmap, "Load", R"([[")" BW_SOURCE_DIR R"(/README.md"]])",
     "Load[0]: Unknown image file format (0x80070057)"},
    {"PatternBitmapFile", kLoadedBitmap, "Load", R"([["/nonexistent/image.bmp"]])",
     "Load[0]: Cannot open image file /nonexistent/image.bmp (0x80070057)"},

    {"RasterScan", R"({"DwellTime": 2e-6})", "DwellTime", kDwells, REFUSED("DwellTime")},
    {"RasterScan", "{}", "ImageSize", "[[0, 5], [5, -1]]", "ImageSize: ImageSize <= 0 (0x80070057)"},
    {"RasterScan", "{}", "LineInterlace", "[0]", REFUSED("LineInterlace")},
    {"RasterScan", "{}", "LineIntegrate", "[-1]", REFUSED("LineIntegrate")},
    // Line sync is taken, pixel sync is not implemented, 4 is no synchronisation type.
    {"RasterScan", R"({"ScanSynchronization": 2})", "ScanSynchronization", "[1]",
     "ScanSynchronization: value refused (0x80004001)"},
    {"RasterScan", "{}", "ScanSynchronization", "[4]", REFUSED("ScanSynchronization")},
    {"RasterScan", "{}", "RenderingProperties", "[null]",
     "RenderingProperties: null IRasterRenderingProperties (0x80070057)"},
    {"RasterScan", "{}", "SelectedArea",
     R"([[0, 0, 1.0000001, 1], [0.5, 0, 0.5, 1], [-0.1, 0, 1, 1], [0, 0.6, 1, 0.5], [0, 0, 1, "NaN"]])",
     "SelectedArea: SelectedArea values not correct (0x80070057)"},
    {"EelsRaster", R"({"DwellTime": 2e-3})", "DwellTime", "[0]", "DwellTime: invalid dwelltime (0x80070057)"},
    {"EelsRaster", "{}", "GatePulseIdleTime", "[-1]", REFUSED("GatePulseIdleTime")},
    {"EelsRaster", "{}", "ScanAlignmentsY", "[null]", NULL_OBJECT("ScanAlignmentsY")},
    {"SqtRaster", R"({"DwellTime": 2e-6})", "DwellTime", "[0, -1]",
     "DwellTime: Invalid DwellTime (0x80070057)"},
    {"SqtRaster", "{}", "ImageSize", "[[512, 0]]", "ImageSize: Invalid ImageSize (0x80070057)"},
    {"SqtRaster", "{}", "Sync", "[-0.1]", "Sync: Invalid Sync (0x80070057)"},
    {"SqtRaster", "{}", "PreScan", "[-0.1]", "PreScan: Invalid PreScan (0x80070057)"},
    {"SqtRaster", "{}", "Flyback", "[-0.1]", "Flyback: Invalid Flyback (0x80070057)"},

    // Slew rates and the target resolution are positive, pattern times not negative, NaN never passes.
    {"PatternAlignments", R"({"Range": [1000, 2000]})", "SlewRate", R"([0, -1, "NaN"])", REFUSED("SlewRate")},
    // Pattern alignments refuse equal ends as well as a negative or inverted range.
    {"PatternAlignments", R"({"Range": [1000, 2000]})", "Range",
     "[[0, 0], [100, 100], [-1, 10], [10, 5], [-20, -10], [2147483647, 2147483647]]",
     "Range: Range values not correct (0x80070057)"},
    {"PatternAlignments", "{}", "Range", "[null]", "Range: null IRangeInt (0x80004003)"},
    {"RasterAlignments", R"({"Range": [1000, 2000]})", "Range", "[[-1, 10], [10, 5], [-20, -10]]",
     "Range: Range values not correct (0x80070057)"},
    {"RasterAlignments", "{}", "SlewRate", "[0]", REFUSED("SlewRate")},
    {"RasterAlignments", "{}", "ScanSync", "[-1e-9]", REFUSED("ScanSync")},
    {"RasterAlignments", "{}", "PreScan", "[-2e-6]", REFUSED("PreScan")},
    {"RasterAlignments", "{}", "AcquisitionWaitTime", "[-3e-6]", REFUSED("AcquisitionWaitTime")},
    {"RasterAlignments", "{}", "AcquisitionDelay", R"(["NaN"])", REFUSED("AcquisitionDelay")},
    {"RasterAlignments", "{}", "PreFlyback", "[-5e-6]", REFUSED("PreFlyback")},
    {"PatternRenderingProperties", R"({"PreBlankingTime": 2e-6})", "TargetDwellTimeResolution", "[0, -1e-7]",
     REFUSED("TargetDwellTimeResolution")},
    {"PatternRenderingProperties", "{}", "GatePulseIdleTime", "[-1e-9]", REFUSED("GatePulseIdleTime")},
    {"PatternRenderingProperties", "{}", "PreBlankingTime", "[-1e-6]", REFUSED("PreBlankingTime")},
    {"PatternRenderingProperties", "{}", "PostBlankingTime", R"(["NaN"])", REFUSED("PostBlankingTime")},
    {"PatternRenderingProperties", "{}", "PatternStartAsymmetryTime", "[-5e-8]",
     REFUSED("PatternStartAsymmetryTime")},
    {"PatternRenderingProperties", "{}", "PatternAlignmentsX", "[null]", NULL_OBJECT("PatternAlignmentsX")},
    {"PatternRenderingProperties", "{}", "PatternAlignmentsY", "[null]", NULL_OBJECT("PatternAlignmentsY")},
    {"RasterRenderingProperties", "{}", "RasterAlignmentsX", "[null]", NULL_OBJECT("RasterAlignmentsX")},
    {"RasterRenderingProperties", "{}", "RasterAlignmentsY", "[null]", NULL_OBJECT("RasterAlignmentsY")},

    {"ShapeRectangle", R"({"Rectangle": [0.1, 0.2, 0.3, 0.4], "DACRangeX": [10, 20]})", "Rectangle",
     R"([[0.5, 0.1, 0.4, 0.2], [0.1, 0.5, 0.2, 0.4], [-0.1, 0.1, 0.2, 0.2], [0.1, 0.1, 0.2, 1.0000001],
         ["NaN", 0.1, 0.2, 0.2]])",
     "Rectangle: Rectangle values not correct (0x80070057)"},
    {"ShapeRectangle", "{}", "Rectangle", "[null]", NULL_OBJECT("Rectangle")},
    {"ShapeRectangle", "{}", "TransformationMatrix", "[null]", NULL_OBJECT("TransformationMatrix")},
    {"ShapeCircle", "{}", "DACRangeX", "[null]", "DACRangeX: The range object is null (0x80070057)"},
    {"ShapePolygon", "{}", "DACRangeY", "[null]", "DACRangeY: The range object is null (0x80070057)"},
    {"ShapeCircle", R"({"Center": [0.25, 0.75], "InnerRadius": 0.375, "OuterRadius": 0.375})", "Center",
     "[null]", "Center: null ICoordinateFloat (0x80004003)"},
    {"ShapeCircle", "{}", "Center", R"([[0.5, 1.2], [-0.1, 0.5], ["NaN", 0.5]])",
     "Center: Origin values not correct (0x80070057)"},
    {"ShapeCircle", "{}", "InnerRadius", R"([-0.0001, 1.0001, "NaN"])",
     "InnerRadius: Inner radius value is not correct (0x80070057)"},
    {"ShapeCircle", "{}", "OuterRadius", R"([-0.0001, 1.0001, "NaN"])",
     "OuterRadius: Outer radius value is not correct (0x80070057)"},
    {"ShapePolygon", kShapeTriangle, "AddPoint", "[[null]]",
     "AddPoint[0]: Point object is null (0x80070057)"},
    {"ShapePolygon", "{}", "AddPoint", "[[[1.0000001, 0.5]]]",
     "AddPoint[0]: Point values not correct (0x80070057)"},
    {"ShapePolygon", "{}", "ModifyPoint", "[[[7, null]]]",
     "ModifyPoint[0]: Point object is null (0x80070057)"},
    {"ShapePolygon", "{}", "ModifyPoint", "[[[3, [1.0000001, 0.5]]]]",
     "ModifyPoint[0]: Point values not correct (0x80070057)"},
    {"ShapePolygon", kShapeTriangle, "ModifyPoint", "[[[3, [0.5, 0.5]]], [[-1, [0.5, 0.5]]]]",
     "ModifyPoint[0]: Index out of range (0x80070057)"},
    {"ExclusionZone", kZone, "AddShape", "[[null]]", "AddShape[0]: Shape object is null (0x80070057)"},
    {"ExclusionZone", kZone, "RemoveShape", "[[null]]", "RemoveShape[0]: Shape object is null (0x80070057)"},
    {"ExclusionZone", kZone, "ContainsShape", "[[null]]",
     "ContainsShape[0]: Shape object is null (0x80070057)"},
    {"ExclusionZone", kZone, "AddShapeFromPatternShape", "[[null]]",
     "AddShapeFromPatternShape[0]: PatternShape object is null (0x80070057)"},
    {"ExclusionZone", kZone, "CopyTo", "[[null]]", "CopyTo[0]: pIExclusionZone object is null (0x80070057)"},
    // The factory refuses a null value object as reading that kind of value does, and a null alignment
    // object of the rendering properties as a null pointer naming the argument.
    {"PatternFactory", "{}", "CreatePatternAlignments", R"([[[null, 1e9]]])",
     "CreatePatternAlignments[0]: null IRangeInt (0x80004003)"},
    {"PatternFactory", "{}", "CreateRaster", R"([[[null, 1e-6]]])",
     "CreateRaster[0]: null ISize2DInt (0x80070057)"},
    {"PatternFactory", "{}", "CreateRectangle", R"([[[null, 0.1, 0.1, 1e-6]]])",
     "CreateRectangle[0]: null IRectangleFloat (0x80070057)"},
    {"PatternFactory", "{}", "CreateLine", R"([[[[0.1, 0.1], null, 0.1, 1e-6]], [[null, null, 0.1, 1e-6]]])",
     "CreateLine[0]: null ICoordinateFloat (0x80004003)"},
    {"PatternFactory", "{}", "CreateEelsRaster", R"([[[[64, 64], null, 1e-6]], [[null, null, 1e-6]]])",
     "CreateEelsRaster[0]: null IRectangleFloat (0x80070057)"},
    {"PatternFactory", "{}", "CreateEelsRaster", R"([[[null, [0, 0, 1, 1], 1e-6]]])",
     "CreateEelsRaster[0]: null ISize2DInt (0x80070057)"},
    {"PatternFactory", "{}", "CreatePatternRenderingProperties",
     R"([[[1e-8, 0, 0, 0, 0, 0, null, {"class": "PatternAlignments"}]], [[1e-8, 0, 0, 0, 0, 0, null, null]]])",
     "CreatePatternRenderingProperties[0]: pIAlignmentsX object is null (0x80004003)"},
    {"PatternFactory", "{}", "CreateRasterRenderingProperties",
     R"([[[1e-8, 0, 0, {"class": "RasterAlignments"}, null]]])",
     "CreateRasterRenderingProperties[0]: pIAlignmentsY object is null (0x80004003)"},
    {"PatternFactory", "{}", "CreateRasterRenderingProperties",
     R"([[[0, 0, 0, null, {"class": "RasterAlignments"}]]])",
     "CreateRasterRenderingProperties[0]: pIAlignmentsX object is null (0x80004003)"},
    // What a class's own construction tests is still refused when the factory constructs it.
    {"PatternFactory", "{}", "CreateSpot",
     R"([[[[1.5, 0.5], 1e-6]], [[[0.5, -0.2], 1e-6]], [[["NaN", 0.5], 1e-6]]])",
     "CreateSpot[0]: coordinates must be in 0..1 range (0x80070057)"},
    {"PatternFactory", "{}", "CreateSpot", R"([[[[0.5, 0.5], 0]], [[[1, 0], "NaN"]], [[[1, 0], "Inf"]]])",
     "CreateSpot[0]: invalid dwelltime (0x80070057)"},
    // The size is tested before the area, the area before the dwell time.
    {"PatternFactory", "{}", "CreateEelsRaster",
     "[[[[0, 4], [0, 0, 1, 1], 1e-6]], [[[4, 0], [0, 0, 2, 1], 1e-6]]]",
     "CreateEelsRaster[0]: invalid ImageSize (0x80070057)"},
    {"PatternFactory", "{}", "CreateEelsRaster",
     "[[[[4, 4], [0, 0, 1.5, 1], 1e-6]], [[[4, 4], [0, -0.1, 1, 1], 0]]]",
     "CreateEelsRaster[0]: coordinates must be in 0..1 range (0x80070057)"},
    {"PatternFactory", "{}", "CreateEelsRaster", "[[[[4, 4], [0, 0, 1, 1], -1]]]",
     "CreateEelsRaster[0]: invalid dwelltime (0x80070057)"},
    {"PatternFactory", "{}", "CreateBitmapFile", R"([[["no such file.bmp", 2e-6, 1e-6]]])",
     "CreateBitmapFile[0]: Invalid dwelltime (0x80070057)"},

    // A failed load keeps the file loaded before: its points, name, dwells and resolution.
    {"PatternStreamFile", kStreamSetup, "Load",
     "[[" STREAM_DATA("space_before_comma.str") "], [" STREAM_DATA(
         "blank_line_between.str") "], [" STREAM_DATA("missing.str") "], [" STREAM_DATA("") "]]",
     "Load[0]: Invalid stream file (0x80070057)"},
    {"PatternStreamFile", kStreamSetup, "Load", "[[" STREAM_DATA("dwell_zero.str") "]]",
     "Load[0]: Invalid stream file: invalid dwell time. (0x80070057)"},
    {"PatternStreamFile", kStreamSetup, "Load", "[[" STREAM_DATA("short_runs.str") "]]",
     "Load[0]: Invalid stream file. Blanking signal frequency too high. (0x80070057)"},
    {"PatternStreamFile", kStreamSetup, "Load", "[[" STREAM_DATA("dwell_below_tick.str") "]]",
     "Load[0]: Invalid stream file. Dwell time out of range. (0x80070057)"},
    {"PatternStreamFile", kStreamSetup, "TransformationMatrix", "[null]",
     NULL_OBJECT("TransformationMatrix")},
    {"PatternRawMillPoints", kRawMillSetup, "Pattern", "[null]",
     "Pattern: SubPatternCollection object is null (0x80070057)"},
    {"PatternRawMillPoints", kRawMillSetup, "Pattern",
     R"([{"class": "SubPatternCollection", "DwellTimeResolution": 0}, {"class": "SubPatternCollection"}])",
     "Pattern: Invalid DwellTimeBase (0x80070057)"},
    {"PatternRawMillPoints", kRawMillSetup, "EnableGatePulse", "[true]",
     "EnableGatePulse: value refused (0x80004001)"},
    // A job's point records are all checked before the list changes; only a point list takes them.
    {"PatternPointList", kTwoRecords, "Points", "[[[1, 2, 3, 4], [1, 2, 3]]]", "Points[1]: " POINT_RECORD},
    {"PatternPointList", kTwoRecords, "Points", "[[[65536, 0, 0, 0]], [[0, 0, 0, 256]], [[-1, 0, 0, 0]]]",
     "Points[0]: " POINT_RECORD},
    {"PatternPointList", kTwoRecords, "Points", R"([{"x": 1}])",
     "Points: expected an array of [x, y, dwell, flags] records"},
    {"PatternRawMillPoints", kRawMillSetup, "Points", "[[]]",
     "Points: unknown property or method of IPatternRawMillPoints"},
};

// The edges of the ranges above, and values some classes store unchecked.
const KeyValues kAccepted[] = {
    {"PatternLine", "{}", "Begin", "[[1, 1], [0, 0]]", nullptr},
    {"PatternRectangle", "{}", "Rectangle", "[[0.5, 0, 0.5, 1], [0, 0, 1, 1]]", nullptr},
    {"PatternAlignments", "{}", "Range", "[[0, 1], [0, 65535]]", nullptr},
    {"PatternAlignments", "{}", "SlewRate", "[2e9]", nullptr},
    {"RasterAlignments", "{}", "Range", "[[100, 100], [0, 0], [2147483647, 2147483647]]", nullptr},
    {"RasterAlignments", "{}", "ScanSync", "[0, 1e-6]", nullptr},
    {"RasterAlignments", "{}", "SlewRate", "[3e10]", nullptr},
    {"PatternRenderingProperties", "{}", "GatePulseIdleTime", "[0]", nullptr},
    {"PatternRenderingProperties", "{}", "PreBlankingTime", "[0]", nullptr},
    {"PatternRenderingProperties", "{}", "PatternStartAsymmetryTime", "[0]", nullptr},
    {"PatternRenderingProperties", "{}", "TargetDwellTimeResolution", "[1e-7]", nullptr},
    {"PatternRenderingProperties", "{}", "GenerationStrategy", "[7]", nullptr},
    {"RasterRenderingProperties", "{}", "TargetDwellTimeResolution", "[-1e-7]", nullptr},
    {"RasterRenderingProperties", "{}", "GatePulseIdleTime", "[-2e-6]", nullptr},
    {"RasterRenderingProperties", "{}", "MainsLockPeriod", "[0, -0.02]", nullptr},
    {"ScanStrategyRectangular", "{}", "PitchX", "[-0.5, 0]", nullptr},
    {"ScanStrategyRectangular", "{}", "MultiPass", "[9]", nullptr},
    {"ScanStrategyCircular", "{}", "ScanType", "[3]", nullptr},
    {"RasterScan", "{}", "SelectedArea", "[[0.25, 0.5, 1, 1]]", nullptr},
    {"ShapeRectangle", "{}", "Rectangle", "[[0.5, 0.1, 0.5, 0.9], [0, 0, 1, 1]]", nullptr},
    {"ShapeCircle", "{}", "OuterRadius", "[0, 1]", nullptr},
    {"PatternSpotList", "{}", "DwellTime", "[0, -1e-6]", nullptr},
    {"PatternLine", "{}", "AcquisitionUpdateInterval", "[-2]", nullptr},
    // Every 32-bit count from 1 is a point count a list takes; the axes store any value.
    {"PatternWobble", "{}", "Count", "[1, 2147483647]", nullptr},
    {"PatternStep", "{}", "Delay", "[-1, 1e300]", nullptr},
    // A rectangle of no width or height puts the image on one column or row; any strategy is stored (only
    // Render refuses the ones without a scan order).
    {"PatternBitmapFile", kLoadedBitmap, "Rectangle", "[[0.5, 0, 0.5, 1], [0, 0.25, 1, 0.25]]", nullptr},
    {"PatternBitmapFile", "{}", "ScanStrategy", R"([{"LineScanOrientation": 2, "ScanType": 5}])", nullptr},
    {"PatternBitmapFile", "{}", "MaxDwellTime", "[1e-9, 1e3]", nullptr},
    // CR LF line ends and white-space lines at the end; a file without points.
    {"PatternStreamFile", kStreamSetup, "Load",
     "[[" STREAM_DATA("crlf_trailing_blank_lines.str") "], [" STREAM_DATA("no_points.str") "]]", nullptr},
    {"PatternRawMillPoints", kRawMillSetup, "EnableGatePulse", "[false]", nullptr},
    {"PatternPointList", kTwoRecords, "Points", "[[[65535, 0, 65535, 255]]]", nullptr},
    {"PatternRegularCrossSection", "{}", "SectionCount", "[1, 65536]", nullptr},
    {"PatternMultiPassCrossSection", "{}", "ScanRatio", "[1e-9, 1e9]", nullptr},
    // The factory stores what the setters would refuse: equal range ends, no slew rate.
    {"PatternFactory", "{}", "CreatePatternAlignments", "[[[[100, 100], 0]]]", nullptr},
    {"PatternFactory", "{}", "CreateRasterAlignments", "[[[[5, 1], -1, -1, -1, -1]]]", nullptr},
};
#undef REFUSED
#undef POINT_RECORD
#undef NULL_OBJECT

// The JSON value with the strings "NaN" and "Inf" replaced by those numbers, which JSON cannot write.
Json WithSpecialNumbers(Json value) {
    // An exact string match only. Numbers and other strings, such as "Infinity", pass through
    // unchanged.
    if (value == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (value == "Inf")
        return std::numeric_limits<double>::infinity();
    // Elements are replaced through a reference, so nested strings are converted as well. Examples
    // are the "NaN" inside a Begin point [0.5, "NaN"] and inside {"PitchX": "NaN"}.
    if (value.is_array() || value.is_object())
        for (auto& element : value)
            element = WithSpecialNumbers(element);
    // Null, booleans, numbers and other strings come back as they were. The parameter is a copy,
    // so the caller's value is never altered.
    return value;
}

// Parses the row's text and yields the outer array's elements in their written order. Each element
// is converted for NaN and infinity before being tried as a separate attempt.
std::vector<Json> ValuesOf(const KeyValues& row) {
    std::vector<Json> values;
    for (const Json& value : Json::parse(row.values))
        values.push_back(WithSpecialNumbers(value));
    return values;
}

// Returns the ToolError's text when ApplyJobKeys throws one, or "applied" when it returns
// normally. Any other exception type escapes to gtest, which reports it as an unexpected exception
// rather than a text mismatch.
std::string FailureOf(IUnknown* object, const Json& job) {
    try {
        ApplyJobKeys(object, job);
    } catch (const ToolError& error) {
        return error.what();
    }
    // The refusal texts in both tables begin with the key and a colon, so none of them equals this
    // marker.
    return "applied";
}

// What a client can observe: every readable property, and the points when the object renders or the grid
// points it keeps when it filters.
struct Observed {
    // All readable properties, as ReadSnapshot collects them. Two snapshots compare equal only if
    // every property reads the same.
    Snapshot snapshot;
    // Stays empty when the object neither renders successfully nor is a point filter. An empty
    // list in both the before and after states still counts as equal.
    std::vector<PatternPoint> points;
    // The defaulted comparison checks snapshot, then points, member by member. Snapshot and
    // PatternPoint must therefore each provide their own equality.
    bool operator==(const Observed&) const = default;
};

// Rendering is tried first. The else branch runs both when the object is not a pattern and when
// Render returns anything but S_OK. So a pattern that fails to render but is a filter is observed
// through FilteredGrid, and one that is not a filter gets no points. A refusal must not switch an
// object between these branches, since the point lists would then differ.
Observed Observe(IUnknown* object) {
    Observed observed{ReadSnapshot(object), {}};
    // Declared outside the if so that Render can write into it. The smart pointer releases it when
    // Observe returns.
    CComPtr<IScanDefinition> definition;
    if (auto pattern = QueryAs<IPattern>(object); pattern && pattern->Render(&definition) == S_OK)
        observed.points = Norvane::testing::PointsOf(definition);
    else if (QueryAs<IPatternPointFilter>(object))
        observed.points = FilteredGrid(object);
    return observed;
}

// Produces names such as "PatternLine_Pitch_0". The index is the row's position in the whole
// table, so two rows with the same class and key, such as PatternLine's two End rows, still get
// distinct names.
std::string NameOf(const KeyValues& row, std::size_t index) {
    return std::string(row.className) + "_" + row.key + "_" + std::to_string(index);
}

class RefusalConformance : public Norvane::testing::LibraryTest,
                           public ::testing::WithParamInterface<KeyValues> {};

// For each value in turn: apply it alone, compare the failure text, then compare everything
// observable with the state recorded after setup.
TEST_P(RefusalConformance, ARefusedValueFailsWithItsReasonAndChangesNothing) {
    const KeyValues& row = GetParam();
    // One object serves all of a row's values. A refusal that changed anything would show in its
    // own comparison, and it would also shift the baseline for every later value.
    const auto object = BuildObject(row.className, row.setup);
    // Taken once, after setup and before any refused value, so every attempt is measured against
    // the same state.
    const Observed before = Observe(object);
    for (const Json& value : ValuesOf(row)) {
        // Labels any failure below with the value being tried, so a row with several values shows
        // which one broke.
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(FailureOf(object, Json{{row.key, value}}), row.message);
        // Runs after every attempt, whatever its outcome, and before Observe reads the object
        // again.
        Norvane::testing::TakePublishedErrorInfo();
        // Compares every readable property and the rendered or filtered points. A partially
        // applied value, such as a ModifyPoint that moved a vertex before failing, would make this
        // fail.
        EXPECT_EQ(Observe(object), before);
    }
}

// ValuesIn walks the C array in order. The lambda gets gtest's parameter info, whose param is the
// row and whose index is its table position. gtest accepts only letters, digits and underscores in
// these names.
INSTANTIATE_TEST_SUITE_P(EveryClass, RefusalConformance, ::testing::ValuesIn(kRefusals),
                         [](const auto& row) { return NameOf(row.param, row.index); });

// Shares the fixture base and parameter type with the refusal test, but runs over kAccepted.
class AcceptedConformance : public Norvane::testing::LibraryTest,
                            public ::testing::WithParamInterface<KeyValues> {};

// A number put reads back as given; a value object is checked by reading its fields in order.
TEST_P(AcceptedConformance, AValueAtTheEdgeIsTakenAsGiven) {
    const KeyValues& row = GetParam();
    // Built once and reused, so each value overwrites the previous one. For RasterAlignments
    // Range, [100, 100], then [0, 0], then [2147483647, 2147483647] are each applied and read
    // back.
    const auto object = BuildObject(row.className, row.setup);
    for (const Json& value : ValuesOf(row)) {
        SCOPED_TRACE(value.dump());
        // An accepted value must not throw. Any ToolError text appears here in place of "applied".
        EXPECT_EQ(FailureOf(object, Json{{row.key, value}}), "applied");
        // Read after every value, so each snapshot reflects only the value just applied.
        const Snapshot snapshot = ReadSnapshot(object);
        // Only scalar numbers are compared. Arrays, objects and booleans, such as rectangles,
        // strategies, argument lists and EnableGatePulse false, are checked only for being
        // applied.
        if (value.is_number()) {
            // strtod parses the leading number of the property's text, and equality is exact. The
            // text must therefore read back as the same double, e.g. -0.02 for MainsLockPeriod,
            // 1e300 for Delay, and 2147483647 for Count.
            EXPECT_EQ(std::strtod(snapshot.at(row.key).c_str(), nullptr), value.get<double>());
        }
    }
}

// Same naming as the refusal suite. Table positions keep repeated class and key pairs apart, such
// as PatternRenderingProperties' several properties or RasterAlignments Range next to SlewRate.
INSTANTIATE_TEST_SUITE_P(EveryClass, AcceptedConformance, ::testing::ValuesIn(kAccepted),
                         [](const auto& row) { return NameOf(row.param, row.index); });

} // namespace
} // namespace conformance
