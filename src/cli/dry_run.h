// download --dry-run: the device's image is read and compared with the
// file's, and what a download would change is said instead of done: the
// places as diff names them and the count of bytes. No "K", "W" or "S"
// goes to the device.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/port_jobs.h"

namespace qt77 {

// The places where the device's image differs from the file's, as diff
// names them (from the device to the file), one line each under `port`.
std::vector<std::string> PlaceLines(const std::string& port, const ImageBytes& device,
                                    const ImageBytes& file);

// The read went through: the device holds the file's image, or differs.
bool DryRunRead(const PortReport& pr);
// "/dev/ttyUSB0: would change 3 bytes at 17-18, 508" and a line for each
// place; "would change nothing (already holds this image)" otherwise.
std::vector<std::string> DryRunLines(const PortReport& pr);
// {"port", "command": "download", "dry_run": true, "status": "same" or
// "different", "reason": null, "bytes", "changes": [as diff --json], "seconds"}.
nlohmann::ordered_json DryRunJson(const PortReport& pr);
// 0 when no port would change, 1 when one would or failed, 3 for a file error.
int DryRunExit(const std::vector<PortReport>& reports);

}  // namespace qt77
