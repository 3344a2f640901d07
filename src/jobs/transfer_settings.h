// The choices that decide how transfers run, from the settings file and the
// command line over it: one struct for every face. app/ reads the settings
// file into it once; each face lays its command line over it and settles the
// rest with its own defaults.
#pragma once

#include <optional>
#include <string>

#include "platform/default_ports.h"
#include "storage/kept_image.h"

namespace qt77 {

// What the settings file (or the command line) says; empty where it says
// nothing.
struct TransferSettings {
  std::optional<std::string> com1;  // the device of COM1; the subcommands' port without `port`
  std::optional<std::string> com2;  // the device of COM2
  std::optional<std::string> port;  // the subcommands' port when no -p is given
  std::optional<bool> verify;       // a download reads the image back and compares it
  std::optional<bool> backup;       // a download reads and keeps the old image first
  std::optional<int> backups_kept;  // backups of each board kept, the newest ones
  // The history's size at which it is rotated (one older file kept).
  std::optional<long long> history_max_bytes;
  // The menu's trace of the line: the file its transfers write to.
  std::optional<std::string> trace;
  // The subcommands' --retries: how often "R" or "W" is sent again when its
  // reply did not come in time (the menu's U and D never send one again).
  std::optional<int> retries;
};

// The history is rotated at 10 MB unless the settings say otherwise; the
// bounds of history_max_bytes: room for a few records, and a terabyte.
inline constexpr long long kDefaultHistoryBytes = 10'000'000;
inline constexpr long long kMinHistoryBytes = 4096;
inline constexpr long long kMaxHistoryBytes = 1'000'000'000'000;

// `over` where it says something, else `under`.
TransferSettings Overlay(const TransferSettings& under, const TransferSettings& over);

// A download's checks, every one settled.
struct TransferChoices {
  bool backup = false;
  bool verify = false;
  int backups_kept = kDefaultBackupsKept;
};

// The menu's D: neither check unless the settings ask for it.
TransferChoices MenuChoices(const TransferSettings& settings);
// The download subcommand: both checks unless the settings turn them off.
TransferChoices CommandChoices(const TransferSettings& settings);

// The history's rotation size, 10 MB where nothing sets it.
long long HistoryBytesOf(const TransferSettings& settings);

// The devices of COM1 and COM2, the defaults where nothing names them.
std::string Com1Of(const TransferSettings& settings);
std::string Com2Of(const TransferSettings& settings);
// The subcommands' port when none is named: `port`, else `com1`; empty when
// neither is set.
std::optional<std::string> CommandPortOf(const TransferSettings& settings);

}  // namespace qt77
