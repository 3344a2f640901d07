// The names of network ports: tcp://HOST:PORT carries the bytes raw,
// rfc2217://HOST:PORT speaks Telnet with COM-PORT-CONTROL. Reading a name
// opens nothing, so the command line checks the names it is given before
// any port opens.
#pragma once

#include <optional>
#include <string>

namespace qt77 {

enum class NetProtocol { Raw, Telnet };

struct NetAddress {
  NetProtocol protocol = NetProtocol::Raw;
  std::string host;  // a name, an IPv4 address, or an IPv6 address without brackets
  std::string port;  // a number 1 to 65535
};

// The address a network port's name gives: SCHEME://HOST:PORT, HOST a name,
// an IPv4 address or an IPv6 address in brackets, PORT a number 1 to 65535,
// one '/' after it at most. nullopt for any other name (a device file) and
// for a network name that is not well formed.
std::optional<NetAddress> ParseNetAddress(const std::string& name);
// What is wrong with a network port's name, naming it ("tcp://h:0: its port
// number 0 is not 1 to 65535"); empty for a well-formed one and
// for a name that is no network name.
std::string NetNameProblem(const std::string& name);
// True for the names of network ports, well formed or not.
bool IsNetworkName(const std::string& name);

}  // namespace qt77
