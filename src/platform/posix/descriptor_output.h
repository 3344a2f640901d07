// An output stream over a file descriptor that keeps the first failure: a
// write to a full disk, a closed pipe or a device that refuses is remembered
// with its reason, and the final flush and close are checked as well, so
// that output that was lost is never reported as success.
#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace qt77 {

class DescriptorOutput : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd);
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;
  ~DescriptorOutput() override;

  // Flushes and closes the descriptor; the reason of the first failure of
  // any write, the flush or the close ("No space left on device"), or empty
  // when every byte arrived.
  std::string Finish();

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  // Writes the buffered bytes; false after any failure.
  bool Drain();
  bool WriteOut(const char* data, size_t size);

  int fd_;
  int error_ = 0;  // errno of the first failure
  bool finished_ = false;
  std::array<char, 65536> buffer_{};
};

}  // namespace qt77
