#include "core/scan_device_config.h"

#include "base/hresult_exception.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace Norvane::Lumis::Scanning {

namespace {

constexpr const char* kFileName = "ScanDevice.cfg";
constexpr char kSeparator = '/';

constexpr const char* kInvalid = "Invalid configuration file";

// Reads the next line as "<key> <number> [anything]" and returns the number; the line must exist, start
// with exactly key and hold a number after it that accepts takes. Anything else throws invalid.
template <class T, class Accepts>
T ReadSetting(std::istream& input, std::string_view key, Accepts accepts, const std::string& invalid) {
    std::string line;
    if (!std::getline(input, line))
        throw HResultException(E_INVALIDARG, invalid);
    std::istringstream fields(line);
    std::string readKey;
    T value{};
    if (!(fields >> readKey >> value) || readKey != key || !accepts(value))
        throw HResultException(E_INVALIDARG, invalid);
    return value;
}

// Positive, finite and not subnormal: a time the dwell clock can be built from.
bool IsPositiveTime(double value) {
    return value > 0.0 && std::isnormal(value);
}

bool IsDwellCount(std::int32_t value) {
    return value > 0 && value <= std::numeric_limits<std::uint16_t>::max();
}

// The directory of the running program's executable, without the trailing separator; empty when the
// executable's path cannot be read or holds no separator.
std::string ExecutableDirectory() {
    std::error_code error;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error)
        return {};
    const auto separator = executable.rfind(kSeparator);
    return separator == std::string::npos ? std::string() : executable.substr(0, separator);
}

// The three lines; the longest dwell a point can carry at the unit, MaximumDwellTimeFactor units, must be
// finite too, or every resolution built from the unit would be.
ScanDeviceConfig ParseSettings(std::istream& input, const std::string& invalid) {
    ScanDeviceConfig config;
    config.dwellTimeUnit = ReadSetting<double>(input, "DwellTimeUnit", IsPositiveTime, invalid);
    config.maximumDwellTimeFactor =
        ReadSetting<std::int32_t>(input, "MaximumDwellTimeFactor", IsDwellCount, invalid);
    config.maximumDwellTimeResolution =
        ReadSetting<double>(input, "MaximumDwellTimeResolution", IsPositiveTime, invalid);
    if (!std::isfinite(config.maximumDwellTimeFactor * config.dwellTimeUnit))
        throw HResultException(E_INVALIDARG, invalid);
    return config;
}

} // namespace

ScanDeviceConfig ParseScanDeviceConfig(std::istream& input) {
    return ParseSettings(input, kInvalid);
}

ScanDeviceConfig LoadScanDeviceConfigFrom(const std::filesystem::path& directory) {
    const std::filesystem::path file(directory.string() + kSeparator + kFileName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return ScanDeviceConfig{};
    std::ifstream input(file);
    if (!input.is_open())
        return ScanDeviceConfig{};
    return ParseSettings(input, std::string(kInvalid) + " \"" + file.string() + "\"");
}

ScanDeviceConfig LoadScanDeviceConfig() {
    return LoadScanDeviceConfigFrom(ExecutableDirectory());
}

} // namespace Norvane::Lumis::Scanning
