#!/usr/bin/env bash
# Runs the README's command examples as written, against simulators, and
# holds their output to what the README shows. The examples checked are the
# fenced blocks whose info string is "console checked": the lines "$ COMMAND"
# of a block are run one after the other by one bash (so `echo $?` tells of
# the command before it) in a scratch folder holding a copy of the project's
# examples/ (as if from the top of a clone), and the lines after a command
# up to the next one are what it prints, standard error included. In those lines "..." stands
# for any text, and a line of "..." alone (indented or not) for any number of
# lines.
# /dev/ttyUSB0, /dev/ttyUSB1 and /dev/ttyUSB2 are simulators (the first
# holding examples/keypad.cfg); the home folder is shown as /home/me and a
# backup's time as 2026-12-23T14-05-09 (with no number added for a second
# backup in the same second).
# Usage: readme_test.sh BUILD-FOLDER SOURCE-FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
sims=()
trap 'for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

mkdir -p "$work/run" "$work/home"
cp -r "$source/examples" "$work/run/"

# start_sim N ARG...: a simulator for /dev/ttyUSB<N>; its pseudo-terminal in ports[N].
ports=()
start_sim() {
  local n=$1 tries
  shift
  # The file is there before the simulator starts: the background job opens
  # its own output only once it runs, which may be after the first look.
  : >"$work/sim$n.out"
  "$build/qt77-sim" "$@" >>"$work/sim$n.out" 2>&1 &
  sims+=($!)
  for ((tries = 0; tries < 100; tries++)); do
    ports[n]=$(head -n 1 "$work/sim$n.out")
    [[ ${ports[n]} == /dev/* ]] && return
    sleep 0.05
  done
  echo "FAIL: simulator $n did not start: $(cat "$work/sim$n.out")" >&2
  exit 1
}
start_sim 0 --load "$source/examples/keypad.cfg"
start_sim 1
start_sim 2

# normalised: standard input with the simulators' paths, the home folder and
# backup times as the README shows them.
normalised() {
  local n text order
  text=$(cat)
  # Longest path first, so that /dev/pts/1 is not replaced inside /dev/pts/12.
  order=$(for n in 0 1 2; do echo "${#ports[n]} $n"; done | sort -rn | cut -d' ' -f2)
  for n in $order; do
    local stem=${ports[n]#/dev/}
    text=${text//${ports[n]}//dev/ttyUSB$n}
    text=${text//${stem//\//-}-/ttyUSB$n-}
  done
  text=${text//$work\/home//home/me}
  printf '%s' "$text" | sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}-[0-9]{2}-[0-9]{2}(-[0-9]+)?\.cfg/2026-12-23T14-05-09.cfg/g'
}

# glob_of LINE: the line as a pattern, "..." matching any text.
glob_of() {
  local line=${1//\\/\\\\}
  line=${line//\*/\\*}
  line=${line//\?/\\?}
  line=${line//\[/\\[}
  printf '%s' "${line//.../*}"
}

# matches WANT-FILE GOT-FILE: the lines of GOT are those of WANT.
matches() {
  local -a want got
  local i=0 j=0 skipping=0 pattern
  mapfile -t want <"$1"
  mapfile -t got <"$2"
  while ((i < ${#want[@]})); do
    if [[ ${want[i]} =~ ^[[:space:]]*\.\.\.$ ]]; then
      skipping=1 i=$((i + 1))
      continue
    fi
    pattern=$(glob_of "${want[i]}")
    if ((j < ${#got[@]})) && [[ ${got[j]} == $pattern ]]; then
      skipping=0 i=$((i + 1)) j=$((j + 1))
    elif ((skipping && j < ${#got[@]})); then
      j=$((j + 1))
    else
      return 1
    fi
  done
  ((skipping || j == ${#got[@]}))
}

# run_block: runs the commands of the block read into commands[] and the
# files want.N, and compares what each printed.
run_block() {
  local k n script="exec 2>&1 </dev/null"$'\n'
  for k in "${!commands[@]}"; do
    local mapped=${commands[k]}
    for n in 0 1 2; do mapped=${mapped//\/dev\/ttyUSB$n/${ports[n]}}; done
    script+="__status=\$?; echo '@@@ $k'; (exit \$__status); $mapped"$'\n'
  done
  (cd "$work/run" && env -u XDG_STATE_HOME -u XDG_CONFIG_HOME HOME="$work/home" \
    PATH="$build:$PATH" bash -c "$script") | normalised >"$work/got.all" || true
  for k in "${!commands[@]}"; do
    awk -v want="@@@ $k" '$0 == want { inside = 1; next } /^@@@ [0-9]+$/ { inside = 0 } inside' \
      "$work/got.all" >"$work/got"
    if ! matches "$work/want.$k" "$work/got"; then
      fail "README example '\$ ${commands[k]}' printed:"
      sed 's/^/    /' "$work/got" >&2
      echo "  and the README shows:" >&2
      sed 's/^/    /' "$work/want.$k" >&2
    fi
  done
}

# The checked blocks, their lines after a line "@@" that starts each block
# and a last "@@".
awk '/^```console checked$/ { inside = 1; print "@@"; next }
     inside && /^```/ { inside = 0; next }
     inside
     END { print "@@" }' "$source/README.md" >"$work/blocks"
grep -qv '^@@$' "$work/blocks" || fail "README.md has no block of checked examples"
commands=()
while IFS= read -r line; do
  if [[ $line == "@@" ]]; then
    ((${#commands[@]} == 0)) || run_block
    commands=()
  elif [[ $line == '$ '* ]]; then
    commands+=("${line#\$ }")
    : >"$work/want.$((${#commands[@]} - 1))"
  elif ((${#commands[@]} > 0)); then
    printf '%s\n' "$line" >>"$work/want.$((${#commands[@]} - 1))"
  fi
done <"$work/blocks"
exit $status
