// libFuzzer target for the Telnet decoder of the network ports: any bytes a
// server sends are taken apart without touching memory out of bounds; the
// receive queue never holds more than its bound; the answers are whole
// IAC commands; and how the bytes were split into reads makes no
// difference (all at once, or one byte at a time, give the same data,
// answers, fault and option states). The first byte picks raw or Telnet.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/telnet_stream.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

struct Decoded {
  std::string data, answers;
  qt77::StreamFault fault = qt77::StreamFault::None;
  qt77::OptionState com_port{}, binary_in{}, binary_out{};
  bool baud_set = false;

  bool operator==(const Decoded&) const = default;
};

Decoded Decode(std::string_view bytes, bool telnet, size_t piece) {
  static qt77::ReceiveQueue queue;  // 64 KiB: made once
  queue.Clear();
  qt77::TelnetDecoder decoder;
  Decoded d;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    decoder.Feed(bytes.substr(at, piece), queue, telnet);
    if (queue.size() > qt77::kReceiveLimit) Fail("queue past its bound");
    d.answers += decoder.TakeAnswers();
  }
  while (!queue.empty()) d.data += static_cast<char>(queue.Pop());
  d.fault = decoder.fault();
  d.com_port = decoder.com_port();
  d.binary_in = decoder.binary_in();
  d.binary_out = decoder.binary_out();
  d.baud_set = decoder.baud_set();
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool telnet = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const Decoded whole = Decode(bytes, telnet, bytes.size() + 1);
  if (whole.answers.size() % 3 != 0) Fail("answers are not whole commands");
  for (size_t i = 0; i < whole.answers.size(); i += 3) {
    if (static_cast<unsigned char>(whole.answers[i]) != 255) Fail("an answer without IAC");
  }
  if (!telnet && whole.data != bytes.substr(0, whole.data.size())) Fail("raw data changed");
  if (Decode(bytes, telnet, 1) != whole) Fail("the split into reads made a difference");
  return 0;
}
