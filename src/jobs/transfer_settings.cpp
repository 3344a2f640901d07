// Settling the transfer choices.
#include "jobs/transfer_settings.h"

namespace qt77 {

namespace {
template <typename T>
std::optional<T> Either(const std::optional<T>& over, const std::optional<T>& under) {
  // Tests presence, not truth: an `over` holding false or 0 still wins, so a command line's false
  // beats the file's true.
  return over ? over : under;
}

TransferChoices Settled(const TransferSettings& settings, bool checks) {
  // Filled by position: backup comes before verify here, the reverse of TransferSettings, and
  // swapping the two bools would still compile.
  return {settings.backup.value_or(checks), settings.verify.value_or(checks),
          settings.backups_kept.value_or(kDefaultBackupsKept)};
}
}  // namespace

// Merges field by field in the struct's declaration order; a field added to TransferSettings but
// not listed here comes out empty, whatever both inputs hold.
TransferSettings Overlay(const TransferSettings& under, const TransferSettings& over) {
  return {Either(over.com1, under.com1),
          Either(over.com2, under.com2),
          Either(over.port, under.port),
          Either(over.verify, under.verify),
          Either(over.backup, under.backup),
          Either(over.backups_kept, under.backups_kept),
          Either(over.history_max_bytes, under.history_max_bytes),
          Either(over.trace, under.trace),
          Either(over.retries, under.retries)};
}

TransferChoices MenuChoices(const TransferSettings& settings) { return Settled(settings, false); }

TransferChoices CommandChoices(const TransferSettings& settings) { return Settled(settings, true); }

long long HistoryBytesOf(const TransferSettings& settings) {
  return settings.history_max_bytes.value_or(kDefaultHistoryBytes);
}

std::string Com1Of(const TransferSettings& settings) {
  return settings.com1.value_or(kDefaultCom1Device);
}

std::string Com2Of(const TransferSettings& settings) {
  return settings.com2.value_or(kDefaultCom2Device);
}

// Unlike Com1Of, puts in no default device, so the caller can tell that nothing was named; com2 is
// not consulted.
std::optional<std::string> CommandPortOf(const TransferSettings& settings) {
  return settings.port ? settings.port : settings.com1;
}

}  // namespace qt77
