#!/usr/bin/env bash
# Tries qt77-config without a QT-77: starts the device simulator on a
# pseudo-terminal (paced like the real 9600-baud line) holding the sample
# keypad configuration of examples/, runs the program with that
# pseudo-terminal as COM1, and stops the simulator when the program ends.
# U in the program brings the keypad over; D sends it back.
# With "test" it shows the wiring test instead: the simulator presses the
# buttons of the RS-232 keypad of examples/ one after another (each press and
# its release, then a code the keypad does not send) and `qt77-config test`
# shows them arriving; q ends it with the summary.
# Usage: scripts/demo.sh [BUILD-FOLDER [test]]   (make demo and make demo-test)
set -euo pipefail

build="${1:-build}"
mode="${2:-menu}"
sample="$(dirname "$0")/../examples/keypad.cfg"
sim_options=(--load "$sample")
if [ "$mode" = test ]; then
  sample="$(dirname "$0")/../examples/keypad-rs232.json"
  # The keypad's codes row by row, a press every 0.8 s from 2 s on, each
  # released 0.3 s later.
  sim_options=()
  at=2000
  for code in 31 32 33 08 34 35 36 7F 37 38 39 1B 2D 30 3D 0D 70 51; do
    sim_options+=(--emit "$code@$at" --emit "F0$code@$((at + 300))")
    at=$((at + 800))
  done
fi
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

"$sim" --baud 9600 "${sim_options[@]}" --save "$work/device.bin" >"$work/sim.out" 2>"$work/sim.err" &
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
if [ "$mode" = test ]; then
  "$app" test "$sample" -p "$port" || status=$?
else
  "$app" --com1 "$port" || status=$?
fi
exit "$status"
