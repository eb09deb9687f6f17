/*
 * Output is collected in a fixed 64 KiB array and written to the owned descriptor when the array
 * fills, on sync and on Close. The errno of the first failed write or close is kept, after which
 * every later flush reports failure.
 */
#include "tools/descriptor_stream.h"

#include <cerrno>
#include <unistd.h>

namespace Norvane::Lumis::Scanning::Tool {

// The put area spans the whole array, so overflow runs only once all 65536 bytes are taken.
DescriptorBuffer::DescriptorBuffer(int descriptor) : descriptor_(descriptor) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::~DescriptorBuffer() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

// A write may take part of the data (a pipe, a signal); the rest is written until all is out or it fails.
bool DescriptorBuffer::WriteBuffered() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
        const ssize_t written = write(descriptor_, next, static_cast<std::size_t>(pptr() - next));
        if (written >= 0)
            next += written;
        else if (errno != EINTR)
            error_ = errno;
    }
    // The put area is reset even after a failure, so overflow always has room for the character it
    // stores next.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    if (!WriteBuffered())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    // not_eof turns an eof argument, which is a plain flush request, into a success result.
    return traits_type::not_eof(c);
}

int DescriptorBuffer::sync() {
    return WriteBuffered() ? 0 : -1;
}

bool DescriptorBuffer::Close() {
    WriteBuffered();
    if (descriptor_ >= 0 && close(descriptor_) != 0 && error_ == 0)
        error_ = errno;
    // Setting -1 stops the destructor from closing the descriptor a second time.
    descriptor_ = -1;
    return error_ == 0;
}

} // namespace Norvane::Lumis::Scanning::Tool
