// The scan device's configuration file: three keyed lines in a fixed order, each value checked.
#include "core/scan_device_config.h"

#include "common/temporary_directory.h"
#include "support/refusal_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace {

using namespace Norvane::Lumis::Scanning;
namespace fs = std::filesystem;

using Norvane::testing::RefusalOf;

ScanDeviceConfig Parse(const std::string& content) {
    std::istringstream input(content);
    return ParseScanDeviceConfig(input);
}

const std::string kInvalid = "HRESULT 80070057: The parameter is incorrect.: Invalid configuration file";
const std::string kUnit = "DwellTimeUnit 2.5e-8\n";
const std::string kFactor = "MaximumDwellTimeFactor 4095\n";
const std::string kResolution = "MaximumDwellTimeResolution 6.4e-6\n";

TEST(ScanDeviceConfigParseTest, MalformedContentIsRefused) {
    const std::string contents[] = {
        "",
        kFactor + kUnit + kResolution,                      // keys out of order
        kUnit + "MaximumDwellTimeFactor 0\n" + kResolution, // factor must be positive
        kUnit + kFactor,                                    // a line missing
        kUnit + kFactor + "\n" + kResolution,               // a blank line in between
        "DwellTimeUnit abc\n" + kFactor + kResolution,
        "DwellTimeUnit\n" + kFactor + kResolution,
        "dwelltimeunit 2.5e-8\n" + kFactor + kResolution, // keys are case-sensitive
        "DwellTimeUnit2.5e-8\n" + kFactor + kResolution,
        "DwellTimeUnits 2.5e-8\n" + kFactor + kResolution,
        "DwellTimeUnit 0\n" + kFactor + kResolution,
        "DwellTimeUnit -2.5e-8\n" + kFactor + kResolution,
        "DwellTimeUnit 1e99999\n" + kFactor + kResolution, // out of the double range
        kUnit + "MaximumDwellTimeFactor -1\n" + kResolution,
        kUnit + "MaximumDwellTimeFactor 2147483648\n" + kResolution, // 2^31 is beyond int32
        kUnit + "MaximumDwellTimeFactor 65536\n" + kResolution,      // a point's dwell count has 16 bits
        kUnit + kFactor + "MaximumDwellTimeResolution 0\n",
        // Subnormal times: below the smallest normal double 2.2250738585072014e-308.
        "DwellTimeUnit 1e-310\n" + kFactor + kResolution,
        "DwellTimeUnit 4.9e-324\n" + kFactor + kResolution,
        kUnit + kFactor + "MaximumDwellTimeResolution 2e-308\n",
        // 4095 x 1e305 = 4.095e308 is beyond the largest double 1.797e308.
        "DwellTimeUnit 1e305\n" + kFactor + kResolution,
    };
    for (const std::string& content : contents)
        EXPECT_EQ(RefusalOf([&] { Parse(content); }), kInvalid) << content;
}

TEST(ScanDeviceConfigParseTest, ValidContentGivesItsThreeValues) {
    const struct {
        std::string content;
        ScanDeviceConfig expected;
    } cases[] = {
        {kUnit + kFactor + "MaximumDwellTimeResolution 6.4e-6", {}}, // no final line feed needed
        {kUnit + "MaximumDwellTimeFactor 65535\n" + kResolution, {2.5e-8, 65535, 6.4e-6}},
        // text after the number and lines after the third are ignored
        {"DwellTimeUnit 5e-8 s\nMaximumDwellTimeFactor 100 ticks\nMaximumDwellTimeResolution 1e-6 x y\n"
         "anything at all\nDwellTimeUnit -1\n",
         {5e-8, 100, 1e-6}},
        // the number ends where extraction stops: ".9" is trailing text
        {kUnit + "MaximumDwellTimeFactor 4095.9\n" + kResolution, {}},
        {"DwellTimeUnit 2.5e-8\r\n  MaximumDwellTimeFactor\t4095\r\nMaximumDwellTimeResolution 6.4e-6\r\n",
         {}},
        // The smallest normal double; 4095 x 1e304 = 4.095e307 is still finite.
        {"DwellTimeUnit 2.2250738585072014e-308\n" + kFactor + kResolution,
         {2.2250738585072014e-308, 4095, 6.4e-6}},
        {"DwellTimeUnit 1e304\n" + kFactor + kResolution, {1e304, 4095, 6.4e-6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.content), c.expected) << c.content;
}

// Beside the configuration: a file is read, and the defaults stand when it is absent or not a file.
TEST(ScanDeviceConfigFileTest, FileIsReadWhenPresentAndDefaultsStandWhenItIsAbsentOrNotAFile) {
    const Norvane::testing::TemporaryDirectory directory;
    const std::string file = directory / "ScanDevice.cfg";
    EXPECT_EQ(LoadScanDeviceConfigFrom(directory.path), (ScanDeviceConfig{2.5e-8, 4095, 6.4e-6}));
    fs::create_directory(file);
    EXPECT_EQ(LoadScanDeviceConfigFrom(directory.path), ScanDeviceConfig{});
    fs::remove(file);
    directory.Write("ScanDevice.cfg",
                    "DwellTimeUnit 1e-8\nMaximumDwellTimeFactor 2000\nMaximumDwellTimeResolution 3.2e-6\n");
    EXPECT_EQ(LoadScanDeviceConfigFrom(directory.path), (ScanDeviceConfig{1e-8, 2000, 3.2e-6}));
    directory.Write("ScanDevice.cfg", kUnit + "MaximumDwellTimeFactor 0\n" + kResolution);
    EXPECT_EQ(RefusalOf([&] { LoadScanDeviceConfigFrom(directory.path); }), kInvalid + " \"" + file + "\"");

    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    ASSERT_FALSE(error);
    if (!fs::exists(executable.parent_path() / "ScanDevice.cfg")) { // the running program has none beside it
        EXPECT_EQ(LoadScanDeviceConfig(), ScanDeviceConfig{});
    }
}

} // namespace
