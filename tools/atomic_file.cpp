#include "tools/atomic_file.h"

#include "tools/tool_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

// Short, so that the name fits next to a target whose own name is as long as the file system allows.
constexpr const char* kTemporaryPrefix = ".beamweaver-";
constexpr int kLinkAttempts = 100;

// What a new file gets from the process's umask; mkstemp itself creates files readable by the owner only.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string DirectoryOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path().string() : ".";
}

// File systems (and kernels) without unnamed temporaries refuse O_TMPFILE with one of these.
bool LacksUnnamedTemporaries(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

std::string Reason(int error) {
    return std::strerror(error);
}

} // namespace

PendingFile::PendingFile(OutputTarget target, std::ostream& standardOutput)
    : target_(std::move(target)), standardOutput_(standardOutput) {
    if (target_.kind == OutputKind::InPlace)
        OpenInPlace();
    else if (target_.kind == OutputKind::Replace)
        CreateTemporary();
}

PendingFile::~PendingFile() {
    file_.reset();
    if (named_ && !committed_)
        unlink(named_->c_str());
}

std::ostream& PendingFile::Stream() {
    return file_ ? static_cast<std::ostream&>(*file_) : standardOutput_;
}

void PendingFile::OpenInPlace() {
    const int descriptor = open(target_.file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        Fail("cannot open the file: " + Reason(errno));
    file_ = std::make_unique<DescriptorStream>(descriptor);
}

// Linking an unnamed temporary in goes through its name under /proc.
void PendingFile::CreateTemporary() {
    const std::string directory = DirectoryOf(target_.file);
    if (access("/proc/self/fd", X_OK) == 0) {
        const int descriptor = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            file_ = std::make_unique<DescriptorStream>(descriptor);
            return;
        }
        if (!LacksUnnamedTemporaries(errno))
            Fail("cannot create the file: " + Reason(errno));
    }
    CreateNamedTemporary(directory);
}

void PendingFile::CreateNamedTemporary(const std::string& directory) {
    std::string name = directory + "/" + kTemporaryPrefix + "XXXXXX";
    const InterruptionsHeld held;
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        Fail("cannot create the file: " + Reason(errno));
    if (fchmod(descriptor, NewFileMode()) != 0) {
        const int error = errno;
        close(descriptor);
        unlink(name.c_str());
        Fail("cannot create the file: " + Reason(error));
    }
    file_ = std::make_unique<DescriptorStream>(descriptor);
    removal_ = std::make_unique<RemovalOnSignal>(name);
    named_ = name;
}

// An unnamed temporary stays open: Commit links it in through its descriptor.
void PendingFile::Close() {
    std::ostream& stream = Stream();
    stream.flush();
    if (!stream)
        Fail("cannot write the file: " + Reason(file_ ? file_->Buffer().Error() : errno));
    const bool unnamed = target_.kind == OutputKind::Replace && !named_;
    if (file_ && !unnamed && !file_->Buffer().Close())
        Fail("cannot write the file: " + Reason(file_->Buffer().Error()));
}

void PendingFile::Commit() {
    if (target_.kind != OutputKind::Replace)
        return;
    if (named_) {
        const InterruptionsHeld held;
        MoveOnto(*named_);
        removal_.reset();
    } else {
        LinkIntoPlace();
    }
    committed_ = true;
}

// The unnamed file gets a hidden name beside the target, which is then renamed onto the target in one
// step; interruptions wait until the name is gone again.
void PendingFile::LinkIntoPlace() {
    const std::string source = "/proc/self/fd/" + std::to_string(file_->Buffer().Descriptor());
    const std::string stem = DirectoryOf(target_.file) + "/" + kTemporaryPrefix + std::to_string(getpid());
    const InterruptionsHeld held;
    for (int attempt = 0; attempt < kLinkAttempts; ++attempt) {
        const std::string name = stem + "-" + std::to_string(attempt);
        if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            MoveOnto(name);
            return;
        }
        if (errno != EEXIST)
            Fail("cannot move the finished file into place: " + Reason(errno));
    }
    Fail("cannot move the finished file into place: no free temporary name");
}

void PendingFile::MoveOnto(const std::string& from) {
    if (std::rename(from.c_str(), target_.file.c_str()) != 0) {
        const int error = errno;
        unlink(from.c_str());
        Fail("cannot move the finished file into place: " + Reason(error));
    }
}

void PendingFile::Fail(const std::string& what) const {
    throw ToolError(target_.label + " " + target_.given + ": " + what);
}

} // namespace Norvane::Lumis::Scanning::Tool
