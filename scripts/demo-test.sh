#!/usr/bin/env bash
# Shows the wiring test without a panel: starts the device simulator on a
# pseudo-terminal, pressing the buttons of the RS-232 keypad of examples/
# one after another (each press and its release, then a stray code), and
# runs `qt77-config test` on that pseudo-terminal. Press q to end it and see
# the summary.
# Usage: scripts/demo-test.sh [BUILD-FOLDER]   (make demo-test passes its build folder)
set -euo pipefail

build="${1:-build}"
sample="$(dirname "$0")/../examples/keypad-rs232.json"
sim="$build/qt77-sim"
app="$build/qt77-config"
for binary in "$sim" "$app"; do
  if [ ! -x "$binary" ]; then
    echo "demo-test: $binary is missing; build first (make build)" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/qt77-demo-test.XXXXXX")"
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  if [ -s "$work/sim.err" ]; then cat "$work/sim.err" >&2; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The keypad's codes row by row, a press every 0.8 s from 2 s on, each
# released 0.3 s later; the last code is one the keypad does not send.
presses=()
at=2000
for code in 31 32 33 08 34 35 36 7F 37 38 39 1B 2D 30 3D 0D 70 51; do
  presses+=(--emit "$code@$at" --emit "F0$code@$((at + 300))")
  at=$((at + 800))
done
"$sim" --baud 9600 "${presses[@]}" >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!

for _ in $(seq 50); do
  [ "$(wc -l <"$work/sim.out")" -ge 1 ] && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.1
done
port="$(head -n 1 "$work/sim.out")"
if [ -z "$port" ]; then
  echo "demo-test: the simulator did not start" >&2
  exit 1
fi

status=0
"$app" test "$sample" -p "$port" || status=$?
exit "$status"
