// The signals that end a headless run (SIGINT, SIGTERM, SIGHUP) turned into a
// request to stop: while a StopSignals lives they are only noted, so that the
// transfers can stop between two steps and close their ports.
#pragma once

namespace qt77 {

class StopSignals {
 public:
  // Notes the signals from now on; one instance at a time.
  StopSignals();
  // Puts the handlers back that were there before.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first signal noted, 0 while none was. Safe from any thread.
  int Signal() const;
};

}  // namespace qt77
