// The device simulator as a child process for end-to-end tests and
// benchmarks: started with options, its pseudo-terminal path read from the
// first line it prints, stopped with SIGTERM (it then saves its image).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qt77::test {

class SimProcess {
 public:
  // Runs `binary` with `options`; the device path is empty if it did not
  // start within a few seconds.
  SimProcess(const std::string& binary, const std::vector<std::string>& options);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& device() const { return device_; }
  // Sends SIGTERM and waits; the exit status, 128 + signal, or -1.
  int Stop();
  // Waits for the simulator to end on its own (for instance after a hang-up).
  int WaitExit(int timeout_ms);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string device_;
};

}  // namespace qt77::test
