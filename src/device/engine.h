// The transfer engine: the presence check, reading, writing and verifying
// the 512-byte image over a SerialPort, one byte per command in lock-step.
// Each step returns a result value; no screen, no session. The menu's U and
// D and the headless subcommands are built on these steps.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/failure.h"
#include "model/model.h"
#include "platform/serial_port.h"

namespace qt77 {

// Called after each image address is done (0..511).
using Progress = std::function<void(int address)>;
// Asked before each step of the image: true stops the transfer there with
// an Interrupted failure (nothing more is sent).
using StopRequest = std::function<bool()>;
// nullopt: the step succeeded.
using Outcome = std::optional<DeviceFailure>;

struct ReadResult {
  ImageBytes image{};
  Outcome failure;
};

// The one reply byte of a step, or the failure that stands in its place.
struct StepReply {
  uint8_t byte = 0;  // when there is no failure
  Outcome failure;
};

// The short wait for the presence check's answer: the queue is checked this
// many times, with a pause of kShortWaitStepMs after each empty check (1.9 s
// in all); a byte that comes during a pause is taken at once.
inline constexpr int kShortWaitChecks = 19;
inline constexpr int kShortWaitStepMs = 100;
// The reply wait: a 9600-baud reply of one byte takes about 1 ms on the wire.
inline constexpr int kReplyTimeLimitMs = 1000;
// After the last reply of a transfer the line stays quiet this long: a reply
// still in flight (a device that sent one twice) fails the transfer instead
// of passing unseen. At least 20 ms and ten 9600-baud byte times, and a
// little over 20 ms so that a copy sent 20 ms late is not missed by a hair.
inline constexpr int kQuietWindowMs = 25;

// How often a step of the image is sent again when its reply did not come
// in time: "R" and "W" of one address give the same result twice. The
// quiet window passes and the queue is flushed first, so that the reply
// that was only late is not taken for the next one's.
struct Retries {
  int allowed = 0;  // for each step
  int used = 0;     // in all, so far
};
inline constexpr int kMaxRetries = 10;

// Opens `device`, trying `attempts` times; the reason of the last failure.
Outcome OpenDevice(SerialPort& port, const std::string& device, int attempts = 1);
// Empties the queue, sends "E" and takes the one byte that answers it (any
// byte).
StepReply Ping(SerialPort& port);
// "R" with each address 0..511, one reply byte each.
ReadResult ReadImage(SerialPort& port, const Progress& progress = {}, const StopRequest& stop = {},
                     Retries* retries = nullptr);
// "K", "W" with address and byte for 0..511, then "S"; one reply byte each.
Outcome WriteImage(SerialPort& port, const ImageBytes& image, const Progress& progress = {},
                   const StopRequest& stop = {});
// 0..511.
std::vector<int> EveryAddress();
// The same for the given addresses only, in their order.
Outcome WriteAddresses(SerialPort& port, const ImageBytes& image, const std::vector<int>& addresses,
                       const Progress& progress = {}, const StopRequest& stop = {},
                       Retries* retries = nullptr);
// Reads the image and compares it with `expected`: a Mismatch lists every
// differing address.
Outcome VerifyImage(SerialPort& port, const ImageBytes& expected, const Progress& progress = {},
                    const StopRequest& stop = {});
// The quiet window after the last reply, whose step was `command` at
// `address`: a byte in it is an ExtraByte of that step.
Outcome AwaitQuiet(SerialPort& port, char command, int address);
// "Q" closes a complete transfer; nothing is awaited.
void CloseTransfer(SerialPort& port);

// The pieces the steps are made of, for the menu's own link commands.
// Takes what is waiting now, and nothing that comes later.
void Flush(SerialPort& port);
// Ready once a byte is waiting: the queue is checked kShortWaitChecks times
// with a pause of up to kShortWaitStepMs after each empty check; Failed at
// once on an error.
WaitResult ShortWait(SerialPort& port);
// The one reply byte of the step `command` at `address`, within
// kReplyTimeLimitMs; a second byte already waiting fails the step.
StepReply AwaitReply(SerialPort& port, char command, int address);
// One step: fails without sending when a byte is already waiting, else
// sends `bytes` and takes their one reply; sends them again as `retries`
// allows when no reply came in time.
StepReply Exchange(SerialPort& port, std::string_view bytes, char command, int address,
                   Retries* retries = nullptr);

// The differences of `device` from `expected`, in address order.
Mismatch Compare(const ImageBytes& device, const ImageBytes& expected);

}  // namespace qt77
