// A Session over a scripted terminal, a fake clock, a fake serial port and
// an in-memory file store, for screen tests.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_store.h"
#include "platform/serial_port.h"
#include "support/fake_clock.h"
#include "support/scripted_terminal.h"
#include "tui/session.h"

namespace qt77::test {

// A serial port with no device behind it: every open fails. Link tests
// replace it with a scripted one.
class NoSerialPort : public SerialPort {
 public:
  bool Open(const std::string&) override { return false; }
  void Close() override {}
  bool Write(std::string_view) override { return false; }
  int Waiting() override { return -1; }
  int ReadByte() override { return -1; }
  WaitResult WaitForByte(int) override { return WaitResult::Failed; }
};

// Files held in memory by name. A file being written replaces the stored one
// only when it is closed without error, as the real store's saves do.
class MemoryFileStore : public FileStore {
 public:
  std::map<std::string, std::string> files;
  // Names of folders: they open neither for reading nor for writing.
  std::set<std::string> folders;
  // Names of files that exist but do not open for reading (mode 0200).
  std::set<std::string> unreadable;
  // Failure seams: writing fails once this many bytes of a file are written
  // (a full disk); finishing a written file fails; reading fails at this
  // byte offset. -1 and false mean no failure.
  int write_limit = -1;
  bool close_fails = false;
  int read_error_at = -1;
  std::unique_ptr<InputFile> OpenRead(const std::string& name) override;
  std::unique_ptr<OutputFile> OpenWrite(const std::string& name) override;
  bool Exists(const std::string& name) override;
  std::string WriteFailure() const override { return write_failure; }
  std::string write_failure;  // the system's words for the last refused OpenWrite
};

struct SessionFixture {
  SessionFixture();
  explicit SessionFixture(SerialPort& serial);

  // Runs the main menu loop from start-up until the script ends or Q.
  void RunMenu();
  // Row r of the screen as text (80 characters).
  std::string Row(int r) const { return session.screen.Row(r); }
  std::string Text(int r, int first, int last) const { return session.screen.Text(r, first, last); }

  ScriptedTerminal terminal;
  FakeClock clock;
  NoSerialPort no_serial;
  MemoryFileStore files;
  Session session;
};

}  // namespace qt77::test
