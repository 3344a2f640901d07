// The whole command line in one place: the program's own options and every
// group of subcommands, parsed by CLI11. No subcommand means the full-screen
// program; a subcommand leaves the action to run in `action`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "platform/default_ports.h"

namespace qt77 {

struct CommandLine {
  std::string com1 = kDefaultCom1Device;
  std::string com2 = kDefaultCom2Device;
  // Whether --com1 and --com2 were given: the settings file decides the rest.
  bool com1_given = false;
  bool com2_given = false;
  // D reads the configuration back and compares it (--verify, --no-verify);
  // D first saves the device's configuration (--backup, --no-backup). Empty
  // when not given.
  std::optional<bool> verify;
  std::optional<bool> backup;
  std::optional<int> backups_kept;  // --keep-backups N: of each port, the newest
  std::string log;                  // --log FILE: the record of every transfer there too
  // The configuration file the full-screen program opens (either form), as
  // given; empty when none was named.
  std::string file;
  CliAction action;       // set when a subcommand was named
  bool help = false;      // --help was given; help_text is what to print
  bool version = false;   // --version was given
  std::string help_text;  // the help of the command that --help named
  std::string error;      // non-empty: the one-line complaint about the command line
  std::string command;    // the subcommand named, even in a line with an error
  bool json = false;      // --json was given: a complaint is also said in JSON
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
// A usage complaint as a script reads it under --json: one JSON object.
std::string UsageErrorJson(const CommandLine& line);
// The help of the program itself, subcommands listed.
std::string ProgramHelp();

}  // namespace qt77
