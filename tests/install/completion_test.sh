#!/usr/bin/env bash
# Holds the bash completion to its program: every subcommand and every option
# that `BINARY --help` and each subcommand's `--help` print must be offered
# after a dash, the port options must offer serial devices only, the options
# that take a number no file, and the options that take a file must offer
# files.
# The zsh completion offers, for each form, exactly the options of its --help,
# and parses where zsh is installed; there a real zsh is held to the same
# devices, files and numbers (zsh_offers.zsh).
# Usage: completion_test.sh BINARY COMPLETION-FILE ZSH-COMPLETION-FILE
set -euo pipefail
binary=$1
zsh_file=$3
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
# Candidates are taken whole before they are searched: under pipefail, a
# `grep -q` that stops reading early would fail the pipe it ends.
top=$(offered "")
for sub in $subcommands; do
  grep -qxF -- "$sub" <<<"$top" || fail "subcommand '$sub' is not offered"
done
for sub in "" $subcommands; do
  candidates=$(offered $sub -)
  accepted=$(help_options "$binary" $sub)
  for option in $accepted; do
    grep -qxF -- "$option" <<<"$candidates" || fail "'$command $sub -' does not offer '$option'"
  done
  for option in $candidates; do
    grep -qxF -- "$option" <<<"$accepted" || fail "'$command $sub -' offers '$option', which it does not take"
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
touch "$work/board.cfg" "$work/my board.cfg"
for line in "${device_lines[@]:0:1}" "${file_lines[@]}"; do
  [ "$(offered $line "$work/bo")" = "$work/board.cfg" ] ||
    fail "'$command $line $work/bo' does not offer $work/board.cfg"
  # A name with a blank is one candidate, however the blank was typed.
  for typed in "$work/my b" "$work/my\\ b" "'$work/my b" "\"$work/my"; do
    mapfile -t got < <(offered $line "$typed")
    [ "${#got[@]}" = 1 ] && [ "${got[0]}" = "$work/my board.cfg" ] ||
      fail "'$command $line $typed' offers ${got[*]@Q}, not '$work/my board.cfg'"
  done
done
# After an option that takes a number ("--keep-backups N", "--wait[=SECONDS]"
# as --help shows them) nothing but numbers is offered, and no file. Bash
# breaks "--wait=" into "--wait" and "=".
for sub in "" $subcommands; do
  while read -r option joined; do
    [ -n "$option" ] || continue
    for typed in "" 1; do
      line=($sub $option ${joined:+=})
      line+=("$typed")
      for candidate in $(offered "${line[@]}"); do
        [[ $candidate =~ ^[0-9]+$ ]] ||
          fail "'$command ${line[*]}' offers '$candidate', not a number"
      done
    done
  done < <("$binary" $sub --help | sed -n -E 's/^ +(-[^ ,]+,)?(--[-a-z0-9]+)( N|(\[=)[A-Z]+\]) .*/\2 \4/p')
done
# The pseudo-terminal multiplexer is never offered, as a device or a file.
for line in "${device_lines[@]}" "${file_lines[@]}"; do
  for prefix in /dev/pts/ /dev/pt; do
    if grep -q ptmx <<<"$(offered $line $prefix)"; then fail "'$command $line $prefix' offers ptmx"; fi
  done
done
# zsh_options FUNCTION: the options that the _arguments entries of FUNCTION in
# the zsh completion name (exclusion lists and descriptions left out).
zsh_options() {
  awk -v want="$1() {" '$0 == want { inside = 1; next } inside && /^}/ { exit } inside && /^[[:space:]]+'\''/' "$zsh_file" |
    sed -E 's/\([^)]*\)//g; s/\[[^]]*\]//g' | { grep -oE -- "--?[a-z][-a-z0-9]*" || true; } | sort -u
}
for sub in "" $subcommands; do
  if [ "$command" = qt77-config ]; then function=_qt77_config_form_$sub; else function=_qt77_sim; fi
  zsh_offered=$(zsh_options "$function")
  accepted=$(help_options "$binary" $sub)
  [ "$zsh_offered" = "$accepted" ] ||
    fail "zsh's $function offers: $(echo $zsh_offered); '$command $sub --help' lists: $(echo $accepted)"
done
if command -v zsh >/dev/null && ! zsh -n "$zsh_file"; then fail "$zsh_file does not parse"; fi

# The same through a real zsh where it is installed: serial devices only
# after the port options, a file where no device matches, and no file after
# an option that takes a number.
zsh_offered() {
  zsh -f "$(dirname "$0")/zsh_offers.zsh" "$(dirname "$zsh_file")" "$work/zsh" "$command $*" &&
    { grep -v '^$' "$work/zsh" || true; }
}
if command -v zsh >/dev/null; then
  for line in "${device_lines[@]}"; do
    for candidate in $(zsh_offered "$line /dev/"); do
      [ -c "$candidate" ] || fail "zsh: '$command $line /dev/' offers '$candidate', not a device"
    done
  done
  grep -qxF board.cfg <<<"$(zsh_offered "${device_lines[0]} $work/bo")" ||
    fail "zsh: '$command ${device_lines[0]} $work/bo' does not offer $work/board.cfg"
  for sub in "" $subcommands; do
    while read -r option joined; do
      [ -n "$option" ] || continue
      words="${sub:+$sub }$option${joined:+=}"
      [ -n "$joined" ] || words+=" "
      candidates=$(zsh_offered "$words$work/")
      [ -z "$candidates" ] || fail "zsh: '$command $words$work/' offers files: $(echo $candidates)"
    done < <("$binary" $sub --help | sed -n -E 's/^ +(-[^ ,]+,)?(--[-a-z0-9]+)( N|(\[=)[A-Z]+\]) .*/\2 \4/p')
  done
fi
exit $status
