#!/usr/bin/env bash
# Holds the bash completion to its program: every subcommand and every option
# that `BINARY --help` and each subcommand's `--help` print must be offered
# after a dash, the port options must offer serial devices only, and the
# options that take a file must offer files.
# Usage: completion_test.sh BINARY COMPLETION-FILE
set -euo pipefail
binary=$1
. "$(dirname "$0")/help_options.sh"
. "$2"
command=$(basename "$binary")
function=$(complete -p "$command" | sed -E 's/.*-F ([^ ]+).*/\1/')

# offered WORD...: the candidates for the last word of `command WORD...`.
offered() {
  COMP_WORDS=("$command" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  "$function"
  printf '%s\n' "${COMPREPLY[@]}"
}

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

subcommands=$(help_subcommands "$binary")
for sub in $subcommands; do
  offered "" | grep -qxF -- "$sub" || fail "subcommand '$sub' is not offered"
done
for sub in "" $subcommands; do
  candidates=$(offered $sub -)
  for option in $(help_options "$binary" $sub); do
    grep -qxF -- "$option" <<<"$candidates" || fail "'$command $sub -' does not offer '$option'"
  done
done

# Device options: only character devices, never plain files.
if [ "$command" = qt77-config ]; then
  device_lines=("--com1" "--com2" "upload -p" "download x.cfg --port")
  file_lines=("upload -p /dev/ttyS0 -o" "export x.cfg --output" "download x.cfg --backup")
else
  device_lines=("--device")
  file_lines=("--load" "--save" "--trace")
fi
for line in "${device_lines[@]}"; do
  for candidate in $(offered $line /dev/); do
    [ -c "$candidate" ] || fail "'$command $line' offers '$candidate', not a device"
  done
done
# A path that is no serial device, such as a simulator's, completes as a file.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/board.cfg"
for line in "${device_lines[@]:0:1}" "${file_lines[@]}"; do
  [ "$(offered $line "$work/bo")" = "$work/board.cfg" ] ||
    fail "'$command $line $work/bo' does not offer $work/board.cfg"
done
exit $status
