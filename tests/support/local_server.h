// A TCP server on the loopback address for the network port tests: it takes
// one connection and does what `serve` does with it (nothing: it never
// answers), in a process of its own. Not a thread: the tests fork children
// (bounded cases), and a fork while another thread is in the allocator or
// still starting can leave the child waiting on a lock nobody will free,
// which the sanitizer builds' allocator shows as a hang.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string_view>

namespace qt77::test {

class LocalServer {
 public:
  explicit LocalServer(std::function<void(int client)> serve) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    pid_ = fork();
    if (pid_ != 0) return;
    const int client = accept(fd_, nullptr, nullptr);
    if (client >= 0) {
      serve(client);
      close(client);
    }
    _exit(0);
  }
  // The test is done with the server by now: it goes, whatever it was doing.
  ~LocalServer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(fd_);
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  pid_t pid_ = -1;
};

// Sends all of `bytes` to the client; false once it has gone.
inline bool SendAll(int client, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace qt77::test
