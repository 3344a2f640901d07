// "-p auto": the one USB serial adapter the machine has, for a bench with a
// single board; none or several is a usage error that lists what is there.
#pragma once

#include <string>
#include <vector>

#include "platform/serial_devices.h"

namespace qt77 {

// The port name that stands for the one USB serial adapter present.
inline constexpr const char* kAutoPort = "auto";

// The adapter's port, or the complaint that lists what is present.
struct AutoPortChoice {
  std::string port;
  std::string error;
};
AutoPortChoice ChooseAutoPort(const std::vector<SerialDeviceInfo>& devices);

// Puts the one adapter's port where `ports` says "auto"; the complaint, or
// empty. The devices are listed only when a port says "auto": the list looks
// through every process for the ones that hold a device.
std::string ReplaceAutoPort(std::vector<std::string>& ports, const SerialDeviceLister& devices);

}  // namespace qt77
