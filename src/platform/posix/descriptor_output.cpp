// Buffered writes to a descriptor with write(2), the first errno kept.
#include "platform/posix/descriptor_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qt77 {

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorOutput::~DescriptorOutput() {
  if (!finished_) Drain();
}

// write(2) may take only part of the bytes, so the loop goes on from where it stopped. A return of
// 0 sets no errno and counts as EIO, which also keeps the loop from spinning. Once error_ is set,
// nothing more is written.
bool DescriptorOutput::WriteOut(const char* data, size_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t n = write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return error_ == 0;
}

bool DescriptorOutput::Drain() {
  const size_t pending = static_cast<size_t>(pptr() - pbase());
  // This moves only the pointers; the bytes stay in buffer_ for the write below. After a failure
  // they are not tried again.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return WriteOut(buffer_.data(), pending);
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type ch) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

std::streamsize DescriptorOutput::xsputn(const char* data, std::streamsize size) {
  if (size <= epptr() - pptr()) {
    std::memcpy(pptr(), data, static_cast<size_t>(size));
    pbump(static_cast<int>(size));
    return size;
  }
  // Draining first keeps the order: with 65,000 bytes buffered, 536 are free, so a 1,000-byte
  // piece sends the buffer out and then goes straight to the descriptor.
  if (!Drain() || !WriteOut(data, static_cast<size_t>(size))) return 0;
  return size;
}

int DescriptorOutput::sync() { return Drain() ? 0 : -1; }

std::string DescriptorOutput::Finish() {
  // Set first so that the destructor does not write to a closed descriptor.
  finished_ = true;
  Drain();
  if (close(fd_) != 0 && error_ == 0) error_ = errno;
  return error_ == 0 ? std::string() : std::strerror(error_);
}

}  // namespace qt77
