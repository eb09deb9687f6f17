/*
 * Stores the registry as one JSON document, a format marker plus a root key, and either loads it
 * or changes it under a lock. Load follows symbolic links to the real file, reads it with size and
 * type checks and parses it into RegistryKey. Update does the same under an exclusive flock on a
 * lock file beside that real file. It then applies the caller's change and writes the result to a
 * temporary file that is renamed into place. A missing file reads as an empty root, and any
 * malformed file is refused with REGDB_E_CORRUPT and never rewritten.
 */
#include "platform/registry_store.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr const char* kFormatKey = "beamweaver-registry";
constexpr int kFormatVersion = 1;
// 16 << 20 is 16 MiB, the limit that both the stat size and the bytes actually read are held to.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
// Each key is two JSON levels (the key object and its "keys" object).
constexpr int kMaxJsonDepth = 2 * 64 + 2;

// Reads errno, so it must be called straight after the failing call, before anything else can
// change errno.
[[noreturn]] void ThrowSystemError(const std::string& what, const fs::path& path) {
    throw RegistryError(E_FAIL, what + " " + path.string() + ": " + std::strerror(errno));
}

[[noreturn]] void ThrowCorrupt(const std::string& origin, const std::string& detail) {
    throw RegistryError(REGDB_E_CORRUPT,
                        "registry file " + origin + " is corrupt (" + detail + "); it was left as it is");
}

// An open file descriptor, closed when it goes.
class Descriptor {
  public:
    // A negative fd is kept as it is and never closed, so the result of a failed open can be
    // wrapped first and checked through Get.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// The maps iterate in case-insensitive order and ordered_json keeps insertion order, so the same
// registry always serializes to the same text.
Json KeyToJson(const RegistryKey& key) {
    Json values = Json::object();
    for (const auto& [name, value] : key.values)
        values[name] = value;
    Json subkeys = Json::object();
    for (const auto& [name, subkey] : key.subkeys)
        subkeys[name] = KeyToJson(subkey);
    return Json{{"values", values}, {"keys", subkeys}};
}

// Recurses once per key level; the depth limit enforced while parsing bounds this recursion.
RegistryKey KeyFromJson(const Json& node, const std::string& origin) {
    if (!node.is_object() || node.size() != 2 || !node.contains("values") || !node.contains("keys") ||
        !node["values"].is_object() || !node["keys"].is_object())
        ThrowCorrupt(origin, "a key is not an object of \"values\" and \"keys\"");
    RegistryKey key;
    for (const auto& [name, value] : node["values"].items()) {
        if (!value.is_string())
            ThrowCorrupt(origin, "value \"" + name + "\" is not a string");
        // Two JSON names that differ only in case are distinct in the document but collide in the
        // case-insensitive map, so such a file is refused rather than merged.
        if (!key.values.emplace(name, value.get<std::string>()).second)
            ThrowCorrupt(origin, "value \"" + name + "\" is given twice");
    }
    for (const auto& [name, subkey] : node["keys"].items()) {
        // Key names are checked because Find splits paths on backslashes, so a name holding one
        // could never be reached; value names may be empty, which is the default value.
        if (name.empty() || name.find('\\') != std::string::npos)
            ThrowCorrupt(origin, "key name \"" + name + "\" is empty or holds a backslash");
        if (!key.subkeys.emplace(name, KeyFromJson(subkey, origin)).second)
            ThrowCorrupt(origin, "key \"" + name + "\" is given twice");
    }
    return key;
}

// The file's text, or nothing when there is no file. What is not a regular file is refused.
std::optional<std::string> ReadFileText(const fs::path& path) {
    // O_NOFOLLOW makes a link at the last component fail, since callers pass a path already
    // resolved by ReplacedFile. O_NONBLOCK keeps opening a FIFO from blocking before the S_ISREG
    // check refuses it.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (file.Get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        ThrowSystemError("cannot open registry file", path);
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        ThrowSystemError("cannot read registry file", path);
    if (!S_ISREG(status.st_mode))
        throw RegistryError(E_FAIL, "registry file " + path.string() + " is not a regular file");
    if (static_cast<std::uint64_t>(status.st_size) > kMaxFileBytes)
        ThrowCorrupt(path.string(), "larger than 16 MiB");
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowSystemError("cannot read registry file", path);
        if (got == 0)
            return text;
        // The size is checked again while reading because the file may grow after fstat.
        if (text.size() + static_cast<std::size_t>(got) > kMaxFileBytes)
            ThrowCorrupt(path.string(), "larger than 16 MiB");
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

void WriteAll(int fd, const std::string& text, const fs::path& path) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            ThrowSystemError("cannot write registry file", path);
        written += static_cast<std::size_t>(put);
    }
}

// Writes text to a temporary file beside path and renames it onto path: readers see the old file or the
// new one, never a part.
void ReplaceFile(const fs::path& path, const std::string& text) {
    // The temporary file lives in the same directory, so rename stays on one filesystem and
    // replaces the file in a single step; for "registry.json" it is ".registry.json.XXXXXX".
    std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const Descriptor file(::mkstemp(temporary.data()));
    if (file.Get() < 0)
        ThrowSystemError("cannot create a temporary file for", path);
    try {
        WriteAll(file.Get(), text, temporary);
        // mkstemp creates the file with mode 0600, so it is widened to 0644. fsync runs before the
        // rename so the new name never points at content that has not reached the disk.
        if (::fchmod(file.Get(), 0644) != 0 || ::fsync(file.Get()) != 0)
            ThrowSystemError("cannot write registry file", temporary);
        // The Descriptor is closed only after the rename, when this scope ends.
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            ThrowSystemError("cannot replace registry file", path);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

// The file a change replaces: a symbolic link is followed (also to a file not yet there), so the link
// stays and its target is replaced. A chain of links is followed up to 16 deep.
fs::path ReplacedFile(const fs::path& path) {
    fs::path result = path;
    std::error_code error;
    // A status error makes is_symlink false and ends the loop on the path reached so far; the
    // 16-step cap stops a cycle of links.
    for (int depth = 0; depth < 16 && fs::is_symlink(fs::symlink_status(result, error)); ++depth) {
        const fs::path target = fs::read_symlink(result, error);
        if (error)
            break;
        // A relative target is taken against the link's own directory: the link /a/reg.json
        // pointing to ../b/r.json gives /a/../b/r.json.
        result = target.is_absolute() ? target : result.parent_path() / target;
    }
    return result;
}

} // namespace

RegistryStore RegistryStore::Default() {
    if (const char* path = std::getenv("BEAMWEAVER_REGISTRY"); path != nullptr && *path != '\0')
        return RegistryStore(path);
    fs::path base;
    // Only an absolute XDG_DATA_HOME is used; a relative or empty one falls through to HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        base = fs::path(home) / ".local" / "share";
    else
        throw RegistryError(E_FAIL,
                            "no registry file: neither BEAMWEAVER_REGISTRY, XDG_DATA_HOME nor HOME is set");
    return RegistryStore(base / "beamweaver" / "registry.json");
}

std::string SerializeRegistry(const RegistryKey& root) {
    Json document{{kFormatKey, kFormatVersion}, {"root", KeyToJson(root)}};
    // The document is indented one tab per level and ends with a newline.
    return document.dump(1, '\t') + "\n";
}

RegistryKey ParseRegistry(const std::string& text, const std::string& origin) {
    Json document;
    try {
        // The callback's RegistryError is not a Json::exception, so it passes through the handler
        // below unchanged.
        document = Json::parse(text, [&](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxJsonDepth)
                ThrowCorrupt(origin, "keys nested deeper than 64 levels");
            return true;
        });
    } catch (const Json::exception& error) {
        ThrowCorrupt(origin, error.what());
    }
    // The document must hold exactly two members: the format key equal to 1, and "root". A missing
    // format key compares as null and is refused.
    if (!document.is_object() || document.size() != 2 ||
        document.value(kFormatKey, Json()) != kFormatVersion || !document.contains("root"))
        ThrowCorrupt(origin, "not a Beamweaver registry of version 1");
    return KeyFromJson(document["root"], origin);
}

RegistryKey RegistryStore::Load() const {
    const auto text = ReadFileText(ReplacedFile(path_));
    // Errors name the configured path, even when a link made the file that was read a different
    // one.
    return text ? ParseRegistry(*text, path_.string()) : RegistryKey{};
}

void RegistryStore::Update(const std::function<void(RegistryKey& root)>& change) const {
    // The link target is resolved first, so the lock file and the temporary file sit beside the
    // real file. Changes made through different links to one file therefore share one lock.
    const fs::path file = ReplacedFile(path_);
    std::error_code error;
    // A failure here is ignored; it surfaces as an error from the open of the lock file just
    // below.
    fs::create_directories(file.parent_path().empty() ? fs::path(".") : file.parent_path(), error);
    const fs::path lockPath = file.string() + ".lock";
    const Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (lock.Get() < 0)
        ThrowSystemError("cannot open registry lock", lockPath);
    // The lock is released when the Descriptor closes the lock file at the end of this function,
    // after the rename.
    while (::flock(lock.Get(), LOCK_EX) != 0)
        if (errno != EINTR)
            ThrowSystemError("cannot lock registry", lockPath);
    // The file is read only once the lock is held, so the change sees the result of any change
    // that finished before it.
    const auto text = ReadFileText(file);
    RegistryKey root = text ? ParseRegistry(*text, path_.string()) : RegistryKey{};
    // If change throws, ReplaceFile is never reached and the file stays untouched.
    change(root);
    ReplaceFile(file, SerializeRegistry(root));
}
