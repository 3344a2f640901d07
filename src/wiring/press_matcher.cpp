// Positions and their sequences from the readable configuration, and the
// matching of arrivals against them.
#include "wiring/press_matcher.h"

#include <algorithm>
#include <cstdio>

#include "model/encodings.h"
#include "text/key_names.h"
#include "wiring/typed_keys.h"

namespace qt77 {

namespace {
// Bit 5 of the routing option byte: with RS-232 codes, a release sends
// kReleasePrefix and then the position's code again.
constexpr int kReleaseCodesBit = 1 << 5;
constexpr int kReleasePrefix = 0xF0;

// A macro counts as used whatever its code field holds. Without one, the value meaning "nothing
// here" depends on the mode: kRs232NotUsed for RS-232 codes, 0 for key numbers.
bool Used(const CodeText& code, bool rs232) {
  return code.macro || code.code != (rs232 ? kRs232NotUsed : 0);
}

// The keystrokes a macro's step list types; `held` carries the modifiers
// from the press list into the release list. Empty steps give no keystroke.
std::vector<std::string> TypedSteps(const std::vector<int>& steps, HeldModifiers& held,
                                    bool& testable) {
  std::vector<std::string> typed;
  for (const int step : steps) {
    if (IsDelay(step)) continue;
    const bool made = IsMake(step);
    // A break step is the key number plus kBreakOffset, so the offset comes off before the number
    // is looked up. Only a modifier's break matters here, as letting go of another key types
    // nothing.
    const int key = made ? step : step - kBreakOffset;
    if (IsModifierKey(key)) {
      UpdateModifiers(held, key, made);
    } else if (made) {
      // The modifiers held at this moment decide the character: make 44, make 17, break 17, break
      // 44 gives the single keystroke "Q".
      std::string keystroke = TypedKeystroke(key, held);
      // One key a terminal cannot show spoils the whole macro. The empty string still goes into
      // the list, but AddPosition makes no pattern once `testable` is false.
      if (keystroke.empty()) testable = false;
      typed.push_back(std::move(keystroke));
    }
  }
  return typed;
}

std::string Sent(const CodeText& code, bool rs232) {
  if (code.macro) return MacroShortName(*code.macro);
  if (rs232) return CodeHex(code.code);
  const std::string name = KeyName(code.code);
  return name.empty() ? "code " + std::to_string(code.code) : name;
}

// One letter per pin, in configuration order: the matcher takes its row, column and input counts
// from the length of these strings and looks letters up by index.
std::string Letters(const std::vector<int>& pins) {
  std::string letters;
  for (const int pin : pins) letters += PinLetter(pin);
  return letters;
}

// Equal sequences count as a start too. The size test must come first, since std::equal would
// otherwise read past the end of `whole`.
bool StartsWith(const std::vector<std::string>& whole, const std::vector<std::string>& part) {
  return whole.size() >= part.size() && std::equal(part.begin(), part.end(), whole.begin());
}
}  // namespace

std::string CodeHex(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code & 0xFF);
  return text;
}

PressMatcher::PressMatcher(const ConfigText& config)
    : rs232_(config.rs232),
      row_pins_(Letters(config.rows)),
      column_pins_(Letters(config.columns)),
      input_pins_(Letters(config.inputs)) {
  // Must be set before the loops below, because AddPosition reads it to decide whether a position
  // also gets a release pattern.
  release_codes_ = rs232_ && (BuildModel(config).RoutingSettings() & kReleaseCodesBit) != 0;
  for (size_t r = 0; r < config.matrix.size(); ++r) {
    for (size_t c = 0; c < config.matrix[r].size(); ++c) {
      TestPosition p;
      p.row = static_cast<int>(r);
      p.column = static_cast<int>(c);
      p.title = SignalTitle("ROW", p.row) + " x " + SignalTitle("COL", p.column);
      // Starting from a std::string makes the + join text; a plain char plus a literal would be
      // pointer arithmetic.
      p.pins = std::string(1, RowPin(p.row)) + ", " + ColumnPin(p.column);
      AddPosition(std::move(p), config.matrix[r][c]);
    }
  }
  for (size_t k = 0; k < config.input_codes.size(); ++k) {
    TestPosition p;
    p.crossing = false;
    p.input = static_cast<int>(k);
    p.title = SignalTitle("INP", p.input);
    p.pins = std::string(1, InputPin(p.input));
    AddPosition(std::move(p), config.input_codes[k]);
  }
}

// Patterns refer to a position by its index, taken before the push_back at the end, so nothing may
// return or append in between. Unused positions get no entry, which means an index cannot be
// computed from row and column.
void PressMatcher::AddPosition(TestPosition p, const CodeText& code) {
  if (!Used(code, rs232_)) return;
  p.sends = Sent(code, rs232_);
  const int index = static_cast<int>(positions_.size());
  if (rs232_) {
    const std::string byte(1, static_cast<char>(code.code));
    AddPattern({byte}, index, false);
    if (release_codes_)
      AddPattern({std::string(1, static_cast<char>(kReleasePrefix)), byte}, index, true);
  } else if (code.macro) {
    // One modifier state serves both lists, so a Shift pressed in the press list and not let go
    // there still shifts what the release list types.
    HeldModifiers held;
    std::vector<std::string> press = TypedSteps(code.macro->press, held, p.testable);
    std::vector<std::string> release = TypedSteps(code.macro->release, held, p.testable);
    // A macro of modifiers and delays alone shows nothing when pressed, so it is untestable even
    // if its release steps type something.
    if (press.empty()) p.testable = false;
    if (p.testable) AddPattern(std::move(press), index, false);
    if (p.testable && !release.empty()) AddPattern(std::move(release), index, true);
  } else {
    std::string keystroke = TypedKeystroke(code.code, {});
    p.testable = !keystroke.empty();
    if (p.testable) AddPattern({std::move(keystroke)}, index, false);
  }
  // Untestable positions are kept as well, without patterns, so that the summaries can name them.
  positions_.push_back(std::move(p));
}

void PressMatcher::AddPattern(std::vector<std::string> symbols, int position, bool release) {
  patterns_.push_back({std::move(symbols), position, release});
}

std::vector<Arrival> PressMatcher::Feed(const std::string& symbol) {
  pending_.push_back(symbol);
  return Resolve(false);
}

std::vector<Arrival> PressMatcher::Flush() { return Resolve(true); }

// The waiting symbols as far as they are decided: a whole sequence, or else
// the first symbol on its own, again until what is left may still grow
// (unless `final`).
std::vector<Arrival> PressMatcher::Resolve(bool final) {
  std::vector<Arrival> arrivals;
  // Each pass ends the loop or removes at least one symbol. With release codes on and a position
  // sending 0x38, F0 alone only starts a pattern and waits; the 38 after it completes the release
  // and empties the queue.
  while (!pending_.empty()) {
    bool whole = false, growing = false;
    for (const Pattern& p : patterns_) {
      if (!StartsWith(p.symbols, pending_)) continue;
      (p.symbols.size() == pending_.size() ? whole : growing) = true;
    }
    // Growing wins over whole: with macros typing "O" and "O K", an "O" is held back until the
    // next symbol or Flush decides.
    if (growing && !final) break;
    if (whole) {
      arrivals.push_back(Record(pending_));
      pending_.clear();
      break;
    }
    // A release of a code no position sends is that code's, not two codes.
    const size_t taken = ReleasePrefixed(pending_) ? 2 : 1;
    arrivals.push_back(Record({pending_.begin(), pending_.begin() + static_cast<long>(taken)}));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(taken));
  }
  return arrivals;
}

Arrival PressMatcher::Record(const std::vector<std::string>& symbols) {
  Arrival arrival{Text(symbols), {}, false};
  for (const Pattern& p : patterns_) {
    // Here the whole sequence must be equal; a mere start of a pattern does not name its position.
    if (p.symbols != symbols) continue;
    // A position whose press and release type the same keystrokes has two equal patterns. Listing
    // it twice would make it look like two candidates and count it as shared.
    if (std::find(arrival.positions.begin(), arrival.positions.end(), p.position) ==
        arrival.positions.end())
      arrival.positions.push_back(p.position);
    arrival.release = p.release;
  }
  if (arrival.positions.empty()) arrival.release = ReleasePrefixed(symbols);
  // An RS-232 release is named by the code it repeats.
  if (arrival.release && rs232_) arrival.what = Text({symbols.back()});
  if (arrival.positions.size() == 1) {
    TestPosition& p = positions_[static_cast<size_t>(arrival.positions.front())];
    ++(arrival.release ? p.releases : p.presses);
  } else if (arrival.positions.empty()) {
    CountUnexpected(arrival.what, arrival.release);
  } else {
    // Several positions send this, so none gets a press or release; each is marked as possibly
    // seen instead.
    for (const int index : arrival.positions) ++positions_[static_cast<size_t>(index)].shared;
  }
  return arrival;
}

// True when `symbols` start with an RS-232 release: hex F0 and a code.
bool PressMatcher::ReleasePrefixed(const std::vector<std::string>& symbols) const {
  // A lone F0 is not a release, and without release codes F0 is a code like others.
  return release_codes_ && symbols.size() >= 2 &&
         symbols.front() == std::string(1, static_cast<char>(kReleasePrefix));
}

void PressMatcher::CountUnexpected(const std::string& what, bool release) {
  auto known = std::find_if(unexpected_.begin(), unexpected_.end(),
                            [&](const UnexpectedCode& entry) { return entry.what == what; });
  if (known == unexpected_.end()) known = unexpected_.insert(unexpected_.end(), {what});
  // `count` rises once for a press and its release together. Press then release gives count 1,
  // releases 1, held 0; a release with no press before it also gives count 1, releases 1. Two
  // presses and one release give count 2, held 1.
  if (!release) {
    ++known->count;
    ++known->held;
  } else {
    ++known->releases;
    if (known->held > 0) {
      --known->held;
    } else {
      ++known->count;
    }
  }
}

std::string PressMatcher::Text(const std::vector<std::string>& symbols) const {
  std::string text;
  for (const std::string& symbol : symbols) {
    if (!text.empty()) text += ' ';
    text += rs232_ ? CodeHex(static_cast<unsigned char>(symbol.front())) : KeystrokeName(symbol);
  }
  return text;
}

void PressMatcher::Clear() {
  for (TestPosition& p : positions_) p.presses = p.releases = p.shared = 0;
  unexpected_.clear();
  // A half-arrived sequence goes too, or it would join the first symbol after the clearing.
  // Positions and patterns stay.
  pending_.clear();
}

bool PressMatcher::Sends(const std::string& keystroke) const {
  // Looks at each symbol of a sequence, so a key typed in the middle of a macro is found too.
  return std::any_of(patterns_.begin(), patterns_.end(), [&](const Pattern& p) {
    return std::find(p.symbols.begin(), p.symbols.end(), keystroke) != p.symbols.end();
  });
}

}  // namespace qt77
