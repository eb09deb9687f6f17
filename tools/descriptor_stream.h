// An output stream over an open file descriptor, which it owns and closes.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>

namespace Norvane::Lumis::Scanning::Tool {

class DescriptorBuffer : public std::streambuf {
  public:
    explicit DescriptorBuffer(int descriptor);
    ~DescriptorBuffer() override;
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    int Descriptor() const { return descriptor_; }
    // Writes what is buffered and closes the descriptor; false when a write or the close failed, with
    // Error() the errno of the first failure.
    bool Close();
    int Error() const { return error_; }

  protected:
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    bool WriteBuffered();

    int descriptor_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

class DescriptorStream : public std::ostream {
  public:
    explicit DescriptorStream(int descriptor) : std::ostream(nullptr), buffer_(descriptor) {
        rdbuf(&buffer_);
    }

    DescriptorBuffer& Buffer() { return buffer_; }

  private:
    DescriptorBuffer buffer_;
};

} // namespace Norvane::Lumis::Scanning::Tool
