// Writing ser2net's configuration, starting it and waiting for its ports.
#include "support/ser2net_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace qt77::test {

namespace {
constexpr const char* kSer2net = "/usr/sbin/ser2net";

sockaddr_in Local(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Whether something listens on the local port, as /proc/net/tcp tells: a
// connection to find out would make ser2net open the device, and it may
// still be closing it when the test's own connection comes.
bool Listening(int port) {
  std::ifstream in("/proc/net/tcp");
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == wanted) return true;
  }
  return false;
}

// One connection of the configuration: `accepter` in front of the device.
std::string Connection(const std::string& name, const std::string& accepter,
                       const std::string& device, bool chardelay) {
  return "connection: &" + name + "\n  accepter: " + accepter + "\n  connector: serialdev," +
         device + ",9600n81,local\n  options:\n    kickolduser: true\n    chardelay: " +
         (chardelay ? "true" : "false") + "\n";
}
}  // namespace

bool Ser2netInstalled() { return access(kSer2net, X_OK) == 0; }

int FreeTcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Local(0);
  socklen_t size = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    close(fd);
    return 0;
  }
  close(fd);
  return ntohs(a.sin_port);
}

Ser2netProcess::Ser2netProcess(const std::string& device, const std::string& folder,
                               bool chardelay) {
  raw_port_ = FreeTcpPort();
  telnet_port_ = FreeTcpPort();
  const std::string config = folder + "/ser2net.yaml";
  std::ofstream(config)
      << Connection("raw", "tcp,127.0.0.1," + std::to_string(raw_port_), device, chardelay)
      << Connection("telnet", "telnet(rfc2217),tcp,127.0.0.1," + std::to_string(telnet_port_),
                    device, chardelay);
  const std::string pid_file = folder + "/ser2net.pid";
  pid_ = fork();
  if (pid_ == 0) {
    // -n: stay in the foreground; -u: no lock file of its own for the device.
    execl(kSer2net, kSer2net, "-n", "-u", "-c", config.c_str(), "-P", pid_file.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
    if (Listening(raw_port_) && Listening(telnet_port_)) {
      ready_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

Ser2netProcess::~Ser2netProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace qt77::test
