// Standard input for the commands that read keys without the full screen:
// a terminal there gives each key at once and unechoed while a LineInput
// lives (Ctrl-C stays a signal), and gets its settings back afterwards; a
// pipe or a file is read as it is.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"

namespace qt77 {

class LineInput : public KeyInput {
 public:
  explicit LineInput(int fd);
  ~LineInput() override;
  LineInput(const LineInput&) = delete;
  LineInput& operator=(const LineInput&) = delete;

  Result Wait(int timeout_ms, std::string& bytes) override;

 private:
  int fd_;
  struct Saved;
  std::unique_ptr<Saved> saved_;  // the terminal's settings to put back
};

}  // namespace qt77
