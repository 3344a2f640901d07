// Ports that come and go: waiting for the ports of one run to appear and
// open, and the production bench that programs every board plugged in among
// the names given, once until it is unplugged. Both stand around the
// transfer, which runs as ever once a port is there.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device/engine.h"
#include "platform/clock.h"
#include "platform/port_presence.h"

namespace qt77 {

// How often the names are looked at again when no folder of theirs tells.
inline constexpr int kPresencePollMs = 200;

// Waits until `ready` is true, `seconds` have passed or `stop` asks to; the
// folders of `names` wake the wait early; `clock` times it. Whether `ready`
// came true.
bool WaitUntilReady(const std::function<bool()>& ready, const std::vector<std::string>& names,
                    double seconds, PortPresence& presence, Clock& clock, const StopRequest& stop);

// What the bench did: boards whose transfer succeeded, and the others.
struct BenchCounts {
  int done = 0;
  int failed = 0;
};

// One board's transfer on the port `path`: true when it succeeded. Run on a
// thread of its own; it says its own summary line.
using BoardJob = std::function<bool(const std::string& path)>;

// Runs `job` on every port that appears among `names`, each on its own
// thread, until `stop` asks to end; a board is done once until it is
// unplugged (its path gone). Waits for the boards under way, then returns
// the counts.
BenchCounts RunBench(const std::vector<std::string>& names, PortPresence& presence,
                     const BoardJob& job, const StopRequest& stop);

}  // namespace qt77
