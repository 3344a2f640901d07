// Picking the backend at each open.
#include "platform/net/named_port.h"

namespace qt77 {

bool NamedPort::Open(const std::string& device) {
  active_->Close();
  active_ = IsNetworkName(device) ? static_cast<SerialPort*>(&network_) : &device_file_;
  return active_->Open(device);
}

}  // namespace qt77
