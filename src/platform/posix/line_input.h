// Standard input for the commands that read keys without the full screen:
// a terminal there gives each key at once and unechoed while a LineInput
// lives (Ctrl-C stays a signal), and gets its settings back afterwards; a
// pipe or a file is read as it is.
#pragma once

#include <memory>
#include <string>

namespace qt77 {

class LineInput {
 public:
  explicit LineInput(int fd);
  ~LineInput();
  LineInput(const LineInput&) = delete;
  LineInput& operator=(const LineInput&) = delete;

  enum class Result { Bytes, Timeout, End };
  // Waits up to `timeout_ms` (-1: no limit) for input and appends what came
  // to `bytes`. End at the end of the input or when it fails; Timeout also
  // when a signal cut the wait short.
  Result Wait(int timeout_ms, std::string& bytes);

 private:
  int fd_;
  struct Saved;
  std::unique_ptr<Saved> saved_;  // the terminal's settings to put back
};

}  // namespace qt77
