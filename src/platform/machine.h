// The machine's services for the commands that run without the full
// screen, besides files, clock and ports: stop requests and standard input.
// app/ builds the machine's own; tests hand in theirs.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace qt77 {

// Termination requests (Ctrl-C, SIGTERM, SIGHUP), noted while a
// StopListening lives instead of ending the process, so that a transfer
// stops between two steps.
class StopListening {
 public:
  virtual ~StopListening() = default;
  // The first request's signal, 0 while none came. Safe from any thread.
  virtual int Signal() const = 0;
};
using StopListener = std::function<std::unique_ptr<StopListening>()>;

// Standard input read key by key: a terminal there gives each key at once
// and unechoed while a KeyInput lives, and gets its settings back after.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  enum class Result { Bytes, Timeout, End };
  // Waits up to `timeout_ms` (-1: no limit) for input and appends what came
  // to `bytes`. End at the end of the input or when it fails; Timeout also
  // when a signal cut the wait short.
  virtual Result Wait(int timeout_ms, std::string& bytes) = 0;
};
using KeyInputOpener = std::function<std::unique_ptr<KeyInput>()>;

}  // namespace qt77
