// Picking the one USB serial adapter for "-p auto".
#include "cli/auto_port.h"

#include <algorithm>

#include "text/printable.h"

namespace qt77 {

namespace {
// "/dev/ttyUSB0 (0403:6001 FT232R USB UART A10K3T9Q)".
std::string AdapterText(const SerialDeviceInfo& d) {
  std::string details;
  for (const std::string* part : {&d.usb_id, &d.product, &d.serial}) {
    // The space goes only between parts that are present, so an adapter without a product name
    // reads (0403:6001 A10K3T9Q).
    if (!part->empty()) details += (details.empty() ? "" : " ") + *part;
  }
  // Escapes the finished text, path included, because product and serial strings come from the
  // adapter and may hold control characters.
  return EscapedText(d.path + (details.empty() ? "" : " (" + details + ")"));
}

std::string Listed(const std::vector<SerialDeviceInfo>& devices) {
  std::string list;
  for (const SerialDeviceInfo& d : devices) list += (list.empty() ? "" : ", ") + AdapterText(d);
  return list;
}
}  // namespace

AutoPortChoice ChooseAutoPort(const std::vector<SerialDeviceInfo>& devices) {
  std::vector<SerialDeviceInfo> adapters;
  // Only a device with a USB id is a candidate: one adapter beside two other ports is still a
  // clear choice, while a lone port without an id is refused and merely listed in the complaint.
  std::copy_if(devices.begin(), devices.end(), std::back_inserter(adapters),
               [](const SerialDeviceInfo& d) { return !d.usb_id.empty(); });
  if (adapters.size() == 1) return {adapters.front().path, ""};
  if (adapters.empty())
    return {"", "-p auto: no USB serial adapter is present" +
                    (devices.empty() ? std::string(" (nor any other serial device)")
                                     : " (serial devices present: " + Listed(devices) + ")")};
  return {"", "-p auto: " + std::to_string(adapters.size()) +
                  " USB serial adapters are present, name one with -p: " + Listed(adapters)};
}

std::string ReplaceAutoPort(std::vector<std::string>& ports, const SerialDeviceLister& devices) {
  // Compares whole names, so a path that only contains the word is left alone.
  const auto automatic = std::find(ports.begin(), ports.end(), kAutoPort);
  if (automatic == ports.end()) return {};
  const AutoPortChoice choice = ChooseAutoPort(devices());
  // On a complaint the list still holds "auto", so the caller must not go on to open its ports.
  if (!choice.error.empty()) return choice.error;
  *automatic = choice.port;
  return {};
}

}  // namespace qt77
