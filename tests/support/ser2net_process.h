// ser2net as a child process for end-to-end tests: a serial server in
// front of one device file, with a raw TCP accepter and a Telnet RFC 2217
// accepter on free local ports.
#pragma once

#include <sys/types.h>

#include <string>

namespace qt77::test {

// True when ser2net can be run here.
bool Ser2netInstalled();
// A local TCP port that nothing listens on right now.
int FreeTcpPort();

class Ser2netProcess {
 public:
  // Serves `device` (at 9600 8N1); the folder keeps its configuration.
  // `chardelay`: ser2net's default, each character held back a little in
  // the hope of more before it is sent on.
  Ser2netProcess(const std::string& device, const std::string& folder, bool chardelay = false);
  ~Ser2netProcess();
  Ser2netProcess(const Ser2netProcess&) = delete;
  Ser2netProcess& operator=(const Ser2netProcess&) = delete;

  // False when it did not start listening within a few seconds.
  bool ready() const { return ready_; }
  std::string raw() const { return "tcp://127.0.0.1:" + std::to_string(raw_port_); }
  std::string rfc2217() const { return "rfc2217://127.0.0.1:" + std::to_string(telnet_port_); }

 private:
  pid_t pid_ = -1;
  int raw_port_ = 0;
  int telnet_port_ = 0;
  bool ready_ = false;
};

}  // namespace qt77::test
