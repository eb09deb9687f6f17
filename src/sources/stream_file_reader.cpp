/*
 * Opens a path read-only, maps the regular file into memory and parses the mapped text in place.
 * FileDescriptor and MappedText release the descriptor and the mapping when ReadStreamFile
 * returns. The release callback lets the parser drop pages it has finished reading as it moves
 * through the file.
 */
#include "sources/stream_file_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

class FileDescriptor {
  public:
    // Opened without waiting, so a fifo without a writer is refused as not regular instead of blocking.
    explicit FileDescriptor(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

  private:
    // Holds -1 when open failed; the destructor closes only non-negative values.
    int fd_;
};

class MappedText {
  public:
    MappedText(int fd, std::size_t size) : size_(size) {
        // mmap refuses a zero length, so an empty file stays unmapped and Text gives an empty
        // view.
        if (size_ == 0)
            return;
        void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED)
            throw std::invalid_argument("Invalid stream file");
        data_ = static_cast<char*>(mapped);
        ::madvise(data_, size_, MADV_SEQUENTIAL);
    }
    ~MappedText() {
        if (data_ != nullptr)
            ::munmap(data_, size_);
    }
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;

    std::string_view Text() const { return {data_, size_}; }

    // Drops the whole pages before offset from the process; the page cache keeps them.
    void Release(std::size_t offset) const {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        // Rounded down to whole pages: with 4096-byte pages, an offset of 10000 drops 8192 bytes
        // and keeps the partly read page.
        const std::size_t length = offset / page * page;
        if (length != 0)
            ::madvise(data_, length, MADV_DONTNEED);
    }

  private:
    char* data_ = nullptr;
    std::size_t size_;
};

} // namespace

StreamFileContents ReadStreamFile(const std::string& path, std::uint64_t maxPoints) {
    const FileDescriptor file(path);
    struct stat status {};
    // Each failure reads as empty text, so the refusal carries the parser's own message.
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return ParseStreamFile({}, maxPoints);
    const MappedText mapped(file.Get(), static_cast<std::size_t>(status.st_size));
    return ParseStreamFile({mapped.Text(), [&](std::size_t offset) { mapped.Release(offset); }}, maxPoints);
}

} // namespace Norvane::Lumis::Scanning
