// The simulator's end of the serial line: a pseudo-terminal it creates (or a
// device file it opens), raw; reads and paced writes; waits that wake early
// when a stop signal comes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace qt77sim {

using SimClock = std::chrono::steady_clock;

class Line {
 public:
  Line() = default;
  ~Line();
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  // Creates a pseudo-terminal; path() is then its slave side for the client.
  bool CreatePty(std::string& error);
  // Opens an existing serial device at 9600 8N1, raw.
  bool OpenDevice(const std::string& path, std::string& error);
  const std::string& path() const { return path_; }
  void SetBaud(int baud);
  void Close();

  // Waits until bytes come or `deadline` passes or a stop is asked for;
  // appends what came. False once the line is gone.
  bool Read(std::vector<unsigned char>& bytes, SimClock::time_point deadline);
  // Sends the bytes, the first leaving at `start`; with pacing each one is
  // written once its time on the wire has passed.
  bool Send(const std::vector<unsigned char>& bytes, int gap_ms, SimClock::time_point start);
  // When a byte read now has fully arrived over a paced line.
  SimClock::time_point Arrival(SimClock::time_point read_at);
  // Sleeps until `when` unless a stop is asked for first.
  void SleepUntil(SimClock::time_point when);

 private:
  int fd_ = -1;       // the simulator's side
  int held_fd_ = -1;  // the client's side, held open so clients may come and go
  std::string path_;
  SimClock::duration byte_time_{};
  SimClock::time_point line_free_{};
};

// SIGTERM, SIGINT and SIGHUP ask the simulator to stop; Line's waits wake.
void InstallStopSignals();
bool StopRequested();

}  // namespace qt77sim
