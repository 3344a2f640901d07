// Arrival lines and summaries of the wiring test.
#include "wiring/wiring_summary.h"

#include <nlohmann/json.hpp>

#include "text/printable.h"

namespace qt77 {

namespace {
// Gives "ROW 02 x COL 01 (pins C, F)" for a crossing, and the singular "pin" for an input, which
// has one.
std::string Named(const TestPosition& p) {
  return p.title + (p.crossing ? " (pins " : " (pin ") + p.pins + ")";
}

struct Counts {
  int crossings = 0, crossings_seen = 0, inputs = 0, inputs_seen = 0;
};

Counts CountsOf(const PressMatcher& matcher) {
  Counts counts;
  for (const TestPosition& p : matcher.positions()) {
    // Untestable positions stay out of the totals as well as the seen counts, so "4 of 4" can be
    // reached while some cannot be tested. A shared arrival is enough for a position to count as
    // seen.
    if (!p.testable) continue;
    (p.crossing ? counts.crossings : counts.inputs) += 1;
    if (p.Seen()) (p.crossing ? counts.crossings_seen : counts.inputs_seen) += 1;
  }
  return counts;
}

std::string Times(int count) { return count == 1 ? "once" : std::to_string(count) + " times"; }

// The titles of the positions `pick` chooses, comma-separated; with `sends`
// each followed by what it sends.
template <typename Pick>
std::string Titles(const PressMatcher& matcher, Pick pick, bool sends) {
  std::string text;
  for (const TestPosition& p : matcher.positions()) {
    if (!pick(p)) continue;
    // The separator goes in front of each title but the first, so an empty result means that
    // nothing was picked, which Part relies on.
    text += (text.empty() ? "" : ", ") + p.title + (sends ? " (" + p.sends + ")" : "");
  }
  return text;
}

std::string UnexpectedText(const PressMatcher& matcher) {
  std::string text;
  for (const UnexpectedCode& code : matcher.unexpected())
    text += (text.empty() ? "" : ", ") + code.what + " (" + Times(code.count) + ")";
  return text;
}

void Part(std::string& text, const char* label, const std::string& list) {
  // An empty list leaves out its label too, so a run with nothing to report is just the sentence
  // with the counts.
  if (!list.empty()) text += std::string("; ") + label + ": " + list;
}

// Keeps untestable positions out of the "not seen" list; they are reported under their own label.
bool NotSeen(const TestPosition& p) { return p.testable && !p.Seen(); }
bool Untestable(const TestPosition& p) { return !p.testable; }
bool Shared(const TestPosition& p) { return p.shared > 0; }

nlohmann::json TitlesJson(const PressMatcher& matcher, bool (*pick)(const TestPosition&)) {
  // Made an array explicitly so that an empty list is written as [] and not as null.
  nlohmann::json list = nlohmann::json::array();
  for (const TestPosition& p : matcher.positions()) {
    if (pick(p)) list.push_back(p.title);
  }
  return list;
}

nlohmann::json PositionJson(const TestPosition& p) {
  return {{"position", p.title},    {"pins", p.pins},       {"sends", p.sends},
          {"testable", p.testable}, {"presses", p.presses}, {"releases", p.releases},
          {"shared", p.shared},     {"seen", p.Seen()}};
}
}  // namespace

// Follows the three cases of Record: no candidate, one, or several. The indices point into this
// matcher's positions, so the arrival must come from the same matcher.
std::string ArrivalLine(const PressMatcher& matcher, const Arrival& arrival) {
  const auto& positions = matcher.positions();
  if (arrival.positions.empty())
    return arrival.what + (arrival.release ? " released" : "") +
           ": unexpected, not sent by this configuration";
  if (arrival.positions.size() == 1) {
    const TestPosition& p = positions[static_cast<size_t>(arrival.positions.front())];
    return Named(p) + ": " + arrival.what + (arrival.release ? " released" : "");
  }
  std::string text = arrival.what + ":";
  for (size_t i = 0; i < arrival.positions.size(); ++i)
    text += (i == 0 ? " " : " or ") + Named(positions[static_cast<size_t>(arrival.positions[i])]);
  return text + ", cannot tell which";
}

// Counts first, then the parts that have something to say, for example "3 of 4 crossings and 1 of
// 1 inputs seen; not seen: ROW 02 x COL 01".
std::string SummaryText(const PressMatcher& matcher) {
  const Counts counts = CountsOf(matcher);
  std::string text = std::to_string(counts.crossings_seen) + " of " +
                     std::to_string(counts.crossings) + " crossings and " +
                     std::to_string(counts.inputs_seen) + " of " + std::to_string(counts.inputs) +
                     " inputs seen";
  Part(text, "not seen", Titles(matcher, NotSeen, false));
  Part(text, "unexpected", UnexpectedText(matcher));
  Part(text, "cannot be tested here", Titles(matcher, Untestable, true));
  Part(text, "cannot tell apart", Titles(matcher, Shared, true));
  return text;
}

std::string SummaryJson(const PressMatcher& matcher) {
  const Counts counts = CountsOf(matcher);
  nlohmann::json unexpected = nlohmann::json::array();
  for (const UnexpectedCode& code : matcher.unexpected())
    unexpected.push_back({{"what", code.what}, {"count", code.count}, {"releases", code.releases}});
  nlohmann::json positions = nlohmann::json::array();
  for (const TestPosition& p : matcher.positions()) positions.push_back(PositionJson(p));
  // "complete" looks only at what was seen, while "passed" also needs that nothing unexpected
  // came, so a run can be complete without having passed.
  const nlohmann::json summary{
      {"codes", matcher.rs232() ? "RS-232" : "PC keycode"},
      {"crossings", {{"seen", counts.crossings_seen}, {"total", counts.crossings}}},
      {"inputs", {{"seen", counts.inputs_seen}, {"total", counts.inputs}}},
      {"not_seen", TitlesJson(matcher, NotSeen)},
      {"unexpected", unexpected},
      {"untestable", TitlesJson(matcher, Untestable)},
      {"shared", TitlesJson(matcher, Shared)},
      {"positions", positions},
      {"complete", AllSeen(matcher)},
      {"passed", Passed(matcher)},
  };
  // -1 puts everything on one line. With the replace handler, text that is not valid UTF-8 gets a
  // substitute character; the default handler would throw.
  return JsonControlsEscaped(
      summary.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Untestable positions do not stand in the way, and a configuration with no positions gives true.
bool AllSeen(const PressMatcher& matcher) {
  for (const TestPosition& p : matcher.positions()) {
    if (NotSeen(p)) return false;
  }
  return true;
}

bool Passed(const PressMatcher& matcher) {
  // One unexpected arrival is enough to fail, and it counts until the matcher's Clear empties that
  // list. Positions that cannot be told apart do not prevent a pass.
  return AllSeen(matcher) && matcher.unexpected().empty();
}

}  // namespace qt77
