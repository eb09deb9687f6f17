/*
 * Decides, before any output is written, what each output path leads to. ResolveOutput stats the
 * path through all links and sorts it into standard output, a non-regular file written in place,
 * or a regular or not-yet-existing file to be replaced, and it records the device and inode of a
 * file that exists. CheckDistinctOutputs then compares the resolved targets with each other and
 * with the job file. Every refusal goes through Fail, which throws ToolError as "label path:
 * reason".
 */
#include "tools/output_target.h"

#include "tools/tool_error.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

// The kernel's own bound on links followed while resolving one path.
constexpr int kMaxLinks = 40;

[[noreturn]] void Fail(const std::string& label, const std::string& given, const std::string& reason) {
    throw ToolError(label + " " + given + ": " + reason);
}

std::optional<FileIdentity> IdentityOf(const struct stat& status) {
    return FileIdentity{status.st_dev, status.st_ino};
}

// The identity of whatever descriptor 1 is now, or nullopt if fstat fails. Identities found in
// ResolveExisting are always present, so in that case no existing file matches standard output.
std::optional<FileIdentity> StandardOutputIdentity() {
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0)
        return std::nullopt;
    return IdentityOf(status);
}

// Where a link that leads nowhere yet would create its file: the path's last component followed while
// it is a symbolic link, a relative link target taken relative to the link's directory.
std::filesystem::path FollowDanglingLinks(std::filesystem::path path, const std::string& label,
                                          const std::string& given) {
    // At most kMaxLinks hops, the kernel's own bound; a longer chain fails with ELOOP's text, as
    // stat would.
    for (int links = 0; links < kMaxLinks; ++links) {
        std::error_code error;
        // symlink_status does not follow the link, so this tests the last component itself. When
        // that component is not a link, weakly_canonical resolves the existing prefix, and if that
        // fails the unresolved path is kept.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
            const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
            return error ? path : resolved;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            Fail(label, given, "cannot read the symbolic link: " + error.message());
        // Example: the link a/out pointing to ../data/x.csv becomes a/../data/x.csv, which
        // weakly_canonical normalizes on the next pass.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    Fail(label, given, "cannot resolve the path: " + std::string(std::strerror(ELOOP)));
}

// An existing file, found through every link (the system's own, also those under /proc/self/fd).
OutputTarget ResolveExisting(const std::string& given, const std::string& label, const struct stat& status) {
    if (S_ISDIR(status.st_mode))
        Fail(label, given, "it names a directory");
    const std::optional<FileIdentity> identity = IdentityOf(status);
    // This test comes before the regular-file test, so /dev/stdout redirected to a regular file is
    // written through standard output instead of being replaced.
    if (identity == StandardOutputIdentity())
        return {label, given, OutputKind::StandardOutput, given, identity};
    if (!S_ISREG(status.st_mode))
        return {label, given, OutputKind::InPlace, given, identity};
    std::error_code error;
    // canonical follows every link, so the regular file itself is what gets replaced and the links
    // are left as they are.
    const std::filesystem::path file = std::filesystem::canonical(given, error);
    if (error)
        Fail(label, given, "cannot resolve the path: " + error.message());
    return {label, given, OutputKind::Replace, file, identity};
}

} // namespace

OutputTarget ResolveOutput(const std::string& given, const std::string& label) {
    if (given == "-")
        return {label, given, OutputKind::StandardOutput, {}, StandardOutputIdentity()};
    // A path ending in a separator, such as "out/", has an empty filename and is refused without
    // touching the file system.
    if (std::filesystem::path(given).filename().empty())
        Fail(label, given, "it names a directory");
    struct stat status {};
    if (stat(given.c_str(), &status) == 0)
        return ResolveExisting(given, label, status);
    // Any other stat failure, such as a missing file, falls through to creation; only a link loop
    // is refused here.
    if (errno == ELOOP)
        Fail(label, given, "cannot resolve the path: " + std::string(std::strerror(ELOOP)));
    return {label, given, OutputKind::Replace, FollowDanglingLinks(given, label, given), std::nullopt};
}

void CheckDistinctOutputs(const std::vector<OutputTarget>& outputs,
                          const std::optional<std::string>& jobPath) {
    struct stat status {};
    // The job file's identity if it can be stat'ed; with no job path, or when stat fails, nothing
    // is compared against it.
    const std::optional<FileIdentity> job =
        jobPath && stat(jobPath->c_str(), &status) == 0 ? IdentityOf(status) : std::nullopt;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const OutputTarget& output = outputs[i];
        if (output.identity && output.identity == job)
            Fail(output.label, output.given, "it is the job file, which the output would overwrite");
        for (std::size_t j = 0; j < i; ++j) {
            const OutputTarget& earlier = outputs[j];
            // Existing files are compared by identity. A target that does not exist yet matches
            // only another non-existing target with the same resolved path and kind. Example:
            // --points out.csv and --stream ./out.csv, neither existing, both resolve to the same
            // weakly canonical path and are refused.
            const bool sameFile = output.identity ? output.identity == earlier.identity
                                                  : !earlier.identity && output.file == earlier.file &&
                                                        output.kind == earlier.kind;
            if (sameFile)
                Fail(output.label, output.given, "the same file as " + earlier.label + " " + earlier.given);
        }
    }
}

} // namespace Norvane::Lumis::Scanning::Tool
