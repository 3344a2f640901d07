#!/usr/bin/env bash
# Tries qt77-config without a QT-77: starts the device simulator on a
# pseudo-terminal (paced like the real 9600-baud line) holding a sample
# configuration, runs the program with that pseudo-terminal as COM1, and stops
# the simulator when the program ends.
# Usage: scripts/demo.sh [BUILD-FOLDER]   (make demo passes its build folder)
set -euo pipefail

build="${1:-build}"
sim="$build/qt77-sim"
app="$build/qt77-config"
for binary in "$sim" "$app"; do
  if [ ! -x "$binary" ]; then
    echo "demo: $binary is missing; build first (make build)" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/qt77-demo.XXXXXX")"
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  # What the simulator had to say waits until the program has left the
  # screen, which it would otherwise scribble over.
  if [ -s "$work/sim.err" ]; then cat "$work/sim.err" >&2; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The simulator starts from a small panel kept in the tree (a 4x4 keypad of
# the numeric keys, two discrete inputs, one macro), so U shows something.
sample="$(dirname "$0")/../samples/demo-panel.cfg"
"$sim" --baud 9600 --load "$sample" --save "$work/device.bin" >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!

# The simulator prints its pseudo-terminal's path as its first line.
for _ in $(seq 50); do
  [ "$(wc -l <"$work/sim.out")" -ge 1 ] && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.1
done
port="$(head -n 1 "$work/sim.out")"
if [ -z "$port" ]; then
  echo "demo: the simulator did not start" >&2
  exit 1
fi

status=0
"$app" --com1 "$port" || status=$?
exit "$status"
