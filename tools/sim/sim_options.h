// The simulator's command line: where the line is, the image files, the
// trace, the pacing and the faults a test can ask for.
#pragma once

#include <string>
#include <vector>

#include "qt77_version.h"

namespace qt77sim {

// Bytes put on the line a time after start-up, as a pressed switch sends
// its code in RS-232 mode.
struct Emission {
  std::vector<unsigned char> bytes;
  int at_ms = 0;
};

struct SimOptions {
  std::string device;                // empty: create a pseudo-terminal
  std::string load_file;             // 512-byte image to start from (empty: all zeros)
  std::string save_file;             // where the image goes after every Q and at exit
  std::string trace_file;            // one line per command received
  int baud = 0;                      // pace the line at this speed; 0: as fast as it goes
  int ping_delay_ms = 0;             // answer E only after this long
  long quiet_after = -1;             // answer this many commands, then none (-1: all)
  long hangup_after = -1;            // answer this many commands, then close the line and exit
  int double_at = -1;                // the R or W reply for this address is two bytes
  int stuck_at = -1;                 // a W of this address leaves the byte as it was
  int double_gap_ms = 0;             // time between those two bytes
  std::vector<unsigned char> stray;  // bytes put on the line at start-up
  std::vector<Emission> emits;       // in the order of their times
  int reply_e = 'E', reply_k = 'K', reply_w = 'W', reply_s = 'S';
  bool help = false;
  bool version = false;
  std::string error;  // non-empty: what is wrong with the command line
};

SimOptions ParseSimOptions(const std::vector<std::string>& args);
std::string SimHelpText();

}  // namespace qt77sim
