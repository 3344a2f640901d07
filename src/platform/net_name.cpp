// Reading the names of network ports.
#include "platform/net_name.h"

namespace qt77 {

namespace {
// The port number of a name: digits only, 1 to 65535; a problem otherwise.
std::string PortProblem(const std::string& port) {
  if (port.empty()) return "it names no port number";
  if (port.find_first_not_of("0123456789") != std::string::npos)
    return "its port '" + port + "' is not a number";
  if (port.size() > 5 || std::stoi(port) < 1 || std::stoi(port) > 65535)
    return "its port number " + port + " is not 1 to 65535";
  return {};
}

// HOST:PORT after the scheme, HOST a name, an IPv4 address or an IPv6
// address in brackets; one '/' may end it. Fills `address` or says what is
// wrong.
std::string ReadHostAndPort(std::string rest, NetAddress& address) {
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  const size_t close = rest.find(']');
  const bool bracketed = !rest.empty() && rest.front() == '[';
  if (bracketed != (close != std::string::npos) ||
      rest.find('[', bracketed ? 1 : 0) != std::string::npos ||
      (bracketed && rest.find(']', close + 1) != std::string::npos))
    return "its brackets do not pair";
  if (!bracketed && rest.find(':') != rest.rfind(':')) return "its IPv6 address is not in brackets";
  const size_t colon = bracketed ? rest.find(':', close) : rest.find(':');
  if (colon == std::string::npos || (bracketed && colon != close + 1))
    return bracketed && close + 1 < rest.size() && rest[close + 1] != ':'
               ? "it has something between ']' and ':PORT'"
               : "it lacks :PORT";
  address.host = bracketed ? rest.substr(1, close - 1) : rest.substr(0, colon);
  address.port = rest.substr(colon + 1);
  if (address.host.empty()) return "it names no host";
  if (const size_t slash = address.port.find('/'); slash != std::string::npos)
    return "it has a path after the port (" + address.port.substr(slash) + ")";
  return PortProblem(address.port);
}

// The address of a network port's name, or the problem with it; neither
// for a name that is no network name.
std::optional<NetAddress> ReadNetName(const std::string& name, std::string& problem) {
  NetAddress address;
  std::string rest;
  if (name.rfind("tcp://", 0) == 0) {
    rest = name.substr(6);
  } else if (name.rfind("rfc2217://", 0) == 0) {
    address.protocol = NetProtocol::Telnet;
    rest = name.substr(10);
  } else {
    return std::nullopt;
  }
  problem = ReadHostAndPort(rest, address);
  if (!problem.empty()) return std::nullopt;
  return address;
}
}  // namespace

std::optional<NetAddress> ParseNetAddress(const std::string& name) {
  std::string problem;
  return ReadNetName(name, problem);
}

std::string NetNameProblem(const std::string& name) {
  std::string problem;
  ReadNetName(name, problem);
  return problem.empty() ? problem : name + ": " + problem;
}

bool IsNetworkName(const std::string& name) {
  return name.rfind("tcp://", 0) == 0 || name.rfind("rfc2217://", 0) == 0;
}

}  // namespace qt77
