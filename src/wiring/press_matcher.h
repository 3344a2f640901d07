// The wiring test's reckoning, with no screen and no device: which matrix
// crossing or discrete input an arriving code or keystroke came from, how
// often each position was seen, and what arrived that the configuration
// does not send.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "text/config_text.h"

namespace qt77 {

// A crossing or input that the configuration gives a code.
struct TestPosition {
  bool crossing = true;
  int row = 0, column = 0;  // a crossing's
  int input = 0;            // an input's
  std::string title;        // "ROW 02 x COL 01", "INP 05"
  std::string pins;         // "C, F"; "E" for an input
  std::string sends;        // "8", "LSHIFT", "M15" (macro 15), "0x38" (an RS-232 code)
  bool testable = true;     // false: a terminal cannot show what it sends
  int presses = 0;          // arrivals from this position alone
  int releases = 0;         // its releases (RS-232 with make/break, a macro's release steps)
  int shared = 0;           // arrivals that this or another position may have sent
  bool Seen() const { return presses + releases + shared > 0; }
};

// A code or keystroke that no position sends: how often it came, a release
// of it (RS-232 hex F0 and the code) counted with its press, and its
// releases on their own.
struct UnexpectedCode {
  std::string what;  // "Q", "0x51"
  int count = 0;     // its presses, and its releases that no press came before
  int releases = 0;
  int held = 0;  // presses that no release has followed yet
};

// One arrival: what came and the positions it may have come from.
struct Arrival {
  std::string what;            // "8", "0x38", "O K ENTER"
  std::vector<int> positions;  // indices of positions(); empty: unexpected
  bool release = false;
};

// The keystroke sequences (PC keycode mode) or bytes (RS-232 mode) the
// configuration's positions send are matched as they arrive; a sequence
// that may still grow into a longer one (a macro's, a release's F0 and
// code) waits for its next symbol or for Flush.
class PressMatcher {
 public:
  explicit PressMatcher(const ConfigText& config);

  // One keystroke (PC keycode mode) or one received byte as a one-character
  // string (RS-232 mode); the arrivals it completes.
  std::vector<Arrival> Feed(const std::string& symbol);
  // Takes what waits as it stands: at the end, or after a pause.
  std::vector<Arrival> Flush();
  bool Pending() const { return !pending_.empty(); }
  // Forgets every mark and count.
  void Clear();

  bool rs232() const { return rs232_; }
  // The configuration's matrix rows, columns and discrete inputs, and the
  // pin letter of each.
  int rows() const { return static_cast<int>(row_pins_.size()); }
  int columns() const { return static_cast<int>(column_pins_.size()); }
  int inputs() const { return static_cast<int>(input_pins_.size()); }
  char RowPin(int row) const { return row_pins_[static_cast<size_t>(row)]; }
  char ColumnPin(int column) const { return column_pins_[static_cast<size_t>(column)]; }
  char InputPin(int input) const { return input_pins_[static_cast<size_t>(input)]; }
  const std::vector<TestPosition>& positions() const { return positions_; }
  // What arrived unasked, in order of first arrival, with how often.
  const std::vector<UnexpectedCode>& unexpected() const { return unexpected_; }
  // True when the configuration sends `keystroke` (alone or in a sequence).
  bool Sends(const std::string& keystroke) const;

 private:
  struct Pattern {
    std::vector<std::string> symbols;
    int position;
    bool release;
  };
  void AddPosition(TestPosition position, const CodeText& code);
  void AddPattern(std::vector<std::string> symbols, int position, bool release);
  std::vector<Arrival> Resolve(bool final);
  Arrival Record(const std::vector<std::string>& symbols);
  bool ReleasePrefixed(const std::vector<std::string>& symbols) const;
  void CountUnexpected(const std::string& what, bool release);
  std::string Text(const std::vector<std::string>& symbols) const;

  bool rs232_ = false;
  std::string row_pins_, column_pins_, input_pins_;
  std::vector<TestPosition> positions_;
  std::vector<Pattern> patterns_;
  std::vector<std::string> pending_;
  bool release_codes_ = false;  // RS-232 mode sends hex F0 and the code on release
  std::vector<UnexpectedCode> unexpected_;
};

// "0x1B": an RS-232 code as text.
std::string CodeHex(int code);

}  // namespace qt77
