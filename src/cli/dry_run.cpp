// What a download would change, said instead of done.
#include "cli/dry_run.h"

#include "cli/command.h"
#include "cli/script_output.h"
#include "device/failure.h"
#include "text/printable.h"
#include "text/show_text.h"

namespace qt77 {

namespace {
const Mismatch* MismatchOf(const PortReport& pr) {
  const Outcome& failure = pr.report.failure;
  return failure ? std::get_if<Mismatch>(&*failure) : nullptr;
}

std::string Bytes(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

std::vector<int> AddressesOf(const Mismatch& m) {
  std::vector<int> addresses;
  for (const Difference& d : m.differences) addresses.push_back(d.address);
  return addresses;
}
}  // namespace

std::vector<std::string> PlaceLines(const std::string& port, const ImageBytes& device,
                                    const ImageBytes& file) {
  const std::optional<std::vector<Change>> places = ImageChanges(device, file);
  if (!places)
    return {port + ":   the device's image describes no matrix: its places have no names"};
  std::vector<std::string> lines;
  for (const Change& c : *places) lines.push_back(port + ":   " + ChangeLine(c));
  return lines;
}

bool DryRunRead(const PortReport& pr) { return Succeeded(pr.report) || MismatchOf(pr) != nullptr; }

std::vector<std::string> DryRunLines(const PortReport& pr) {
  const std::string port = EscapedText(pr.request.port);
  const Mismatch* m = MismatchOf(pr);
  if (m == nullptr) return {port + ": would change nothing (already holds this image)"};
  std::vector<std::string> lines = {port + ": would change " + Bytes(m->differences.size()) +
                                    " at " + AddressRanges(AddressesOf(*m))};
  for (std::string& line : PlaceLines(port, pr.report.read, pr.request.image))
    lines.push_back(std::move(line));
  return lines;
}

nlohmann::ordered_json DryRunJson(const PortReport& pr) {
  const Mismatch* m = MismatchOf(pr);
  nlohmann::ordered_json j{
      {"port", pr.request.port}, {"command", "download"},
      {"dry_run", true},         {"status", m == nullptr ? "same" : "different"},
      {"reason", nullptr},       {"bytes", m == nullptr ? 0 : m->differences.size()}};
  const std::optional<std::vector<Change>> places =
      m == nullptr ? std::vector<Change>{} : ImageChanges(pr.report.read, pr.request.image);
  j["changes"] = places ? ChangesJson(*places) : nlohmann::ordered_json();
  j["seconds"] = pr.report.seconds;
  return j;
}

int DryRunExit(const std::vector<PortReport>& reports) {
  int code = kExitOk;
  for (const PortReport& pr : reports) {
    if (!DryRunRead(pr)) return FileFailureOf(pr.report) != nullptr ? kExitFile : kExitDevice;
    if (MismatchOf(pr) != nullptr) code = kExitDevice;
  }
  return code;
}

}  // namespace qt77
