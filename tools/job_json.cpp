#include "tools/job_json.h"

#include "tools/tool_error.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <vector>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

// "[json.exception.parse_error.101] parse error at line 1, ..." without the bracketed exception name.
std::string WithoutExceptionName(const std::string& what) {
    const auto end = what.find("] ");
    return what.front() == '[' && end != std::string::npos ? what.substr(end + 2) : what;
}

std::string FoldedCase(std::string key) {
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// Builds the document while the parser reads. Keys are appended to their object directly and checked
// against the keys seen before in the same object through a hash of their folded case, so an object of
// n keys costs O(n), where inserting through the ordered map would search it for every key.
class JobBuilder : public nlohmann::json_sax<Json> {
  public:
    explicit JobBuilder(const std::string& source) : source_(source) {}

    Json Take() { return std::move(root_); }

    bool null() override { return Add(nullptr); }
    bool boolean(bool value) override { return Add(value); }
    bool number_integer(number_integer_t value) override { return Add(value); }
    bool number_unsigned(number_unsigned_t value) override { return Add(value); }
    bool number_float(number_float_t value, const string_t&) override { return Add(value); }
    bool string(string_t& value) override { return Add(std::move(value)); }
    bool binary(binary_t& value) override { return Add(Json::binary(value)); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override;
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        throw ToolError(source_ + ": malformed JSON: " + WithoutExceptionName(error.what()));
    }

  private:
    struct OpenContainer {
        Json* value;
        std::unordered_map<std::string, std::string> keys; // folded case to the spelling first seen
    };

    // The slot the next value goes into: the pending key's value, a new array element or the root.
    Json& Slot();
    bool Add(Json value) {
        Slot() = std::move(value);
        return true;
    }
    bool Open(Json container);
    bool Close() {
        open_.pop_back();
        return true;
    }

    const std::string& source_;
    Json root_;
    std::vector<OpenContainer> open_;
    Json* pendingValue_ = nullptr;
};

// Only the innermost open container grows, so the pointers to the outer ones stay valid.
Json& JobBuilder::Slot() {
    if (open_.empty())
        return root_;
    Json& container = *open_.back().value;
    if (container.is_array())
        return container.emplace_back();
    Json& value = *pendingValue_;
    pendingValue_ = nullptr;
    return value;
}

bool JobBuilder::Open(Json container) {
    if (open_.size() == kMaxJobNesting)
        throw ToolError(source_ + ": malformed job: objects and arrays nested deeper than " +
                        std::to_string(kMaxJobNesting) + " levels");
    Json& slot = Slot();
    slot = std::move(container);
    open_.push_back({&slot, {}});
    return true;
}

bool JobBuilder::key(string_t& name) {
    OpenContainer& object = open_.back();
    const auto [seen, added] = object.keys.emplace(FoldedCase(name), name);
    if (!added)
        throw ToolError(source_ + ": malformed job: the key \"" + name + "\" appears twice in one object" +
                        (seen->second == name ? "" : " (as \"" + seen->second + "\"; case does not matter)"));
    auto& members = object.value->get_ref<Json::object_t&>();
    pendingValue_ = &members.emplace_back(std::move(name), nullptr).second;
    return true;
}

[[noreturn]] void FailReading(const std::string& path, const std::string& reason) {
    throw ToolError(path + ": cannot read the job file: " + reason);
}

// Reads at most one byte beyond the limit, so an endless file (/dev/zero) is refused, not read until
// memory runs out.
std::string ReadWholeFile(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        FailReading(path, "it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        FailReading(path, std::strerror(errno));
    std::string text;
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxJobFileBytes)
            throw ToolError(path + ": job file larger than " + std::to_string(kMaxJobFileBytes >> 20) +
                            " MiB");
    }
    if (in.bad())
        FailReading(path, std::strerror(errno));
    return text;
}

} // namespace

Json ParseJob(std::string_view text, const std::string& source) {
    JobBuilder builder(source);
    Json::sax_parse(text.begin(), text.end(), &builder);
    Json job = builder.Take();
    if (!job.is_object())
        throw ToolError(source + ": malformed job: a job is one JSON object with a \"class\" key");
    return job;
}

Json ReadJobFile(const std::string& path) {
    return ParseJob(ReadWholeFile(path), path);
}

} // namespace Norvane::Lumis::Scanning::Tool
