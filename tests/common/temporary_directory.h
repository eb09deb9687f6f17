// A new empty directory under the system's temporary directory, removed with everything in it when the
// object goes. The system picks a name no other process holds, so test processes can run side by side.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::testing {

// The whole content of a file; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

class TemporaryDirectory {
  public:
    TemporaryDirectory() : path(Fresh()) {}
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }

    // Writes the text or the bytes as the named file and returns its path.
    std::string Write(const std::string& name, std::string_view text) const {
        const std::string file = *this / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Names of the entries, sorted; temporary files show up here too.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    const std::string path;

  private:
    static std::string Fresh() {
        std::string name = (std::filesystem::temp_directory_path() / "beamweaver-test-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary directory");
        return name;
    }
};

} // namespace Norvane::testing
