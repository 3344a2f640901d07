#!/usr/bin/env bash
# Builds every libFuzzer target of tests/fuzz (<name>_fuzz.cpp, the program
# qt77-<name>-fuzz) with clang in build-fuzz and runs them one after the other
# for FUZZ_SECONDS seconds in all (default 60, shared among the targets; 0 runs
# the first until interrupted), each on a scratch corpus in
# build-fuzz/corpus/<name> first and its committed seeds in
# tests/fuzz/seeds/<name> second, then prints
# how many inputs each ran and how many a second. A target's own libFuzzer
# flags, one a line, may stand in tests/fuzz/<name>_fuzz.options.
# Exits non-zero when a fuzzer finds a crash; skips, successfully, where
# clang++ or its libFuzzer runtime is missing.
# Usage: scripts/fuzz.sh            build and run
#        scripts/fuzz.sh --figures  the figures of the last runs (make bench)
set -euo pipefail

cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
build=build-fuzz

# figure LOG: what a target's run did, from libFuzzer's last lines there:
# "#123456 DONE cov: ... exec/s: 12345 ..." and "Done 123456 runs in 10
# second(s)". libFuzzer runs in this one process, so its rate is per core.
figure() {
  local runs rate
  runs=$(sed -nE 's/^Done ([0-9]+ runs in [0-9]+) second.*/\1 s/p' "$1" | tail -n 1)
  rate=$(sed -nE 's/.*DONE .* exec\/s: ([0-9]+).*/\1/p' "$1" | tail -n 1)
  echo "${runs:-no runs}, ${rate:-0} runs a second on one core"
}

# --figures: the figures of the last runs, for make bench.
if [ "${1:-}" = --figures ]; then
  found=0
  for log in "$build"/*-fuzz.log; do
    [ -f "$log" ] || continue
    echo "fuzz: qt77-$(basename "$log" .log): $(figure "$log") (last fuzz run)"
    found=1
  done
  [ $found -eq 1 ] || echo "fuzz: no figure yet (run \`make fuzz\`)"
  exit 0
fi

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: skipped (clang++ not found)"
  exit 0
fi

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  echo "fuzz: skipped (clang++ has no libFuzzer runtime)"
  exit 0
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DQT77_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQT77_HARDENING=OFF >/dev/null
mapfile -t names < <(find tests/fuzz -maxdepth 1 -name '*_fuzz.cpp' -printf '%f\n' |
  sed 's/_fuzz\.cpp$//' | sort)
targets=()
for name in "${names[@]}"; do targets+=("qt77-${name//_/-}-fuzz"); done
cmake --build "$build" --target "${targets[@]}" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# fuzz_one NAME SECONDS: runs one target; fails with its log's tail on a crash.
fuzz_one() {
  local name=$1 time=$2 target="qt77-${1//_/-}-fuzz" options=()
  local corpus="$build/corpus/$name" log="$build/$name-fuzz.log"
  [ -f "tests/fuzz/${name}_fuzz.options" ] && mapfile -t options <"tests/fuzz/${name}_fuzz.options"
  mkdir -p "$corpus" "$build/artifacts"
  echo "fuzz: running $target for ${time} s (log in $log)"
  if ! "$build/$target" -max_total_time="$time" -print_final_stats=1 "${options[@]}" \
    -artifact_prefix="$build/artifacts/" "$corpus" "tests/fuzz/seeds/$name" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz: $target FAILED; the input that crashed is in $build/artifacts/" >&2
    return 1
  fi
  echo "fuzz: $target: $(figure "$log"), no crash"
}

share=$((seconds / ${#names[@]}))
[ "$seconds" -eq 0 ] || [ "$share" -gt 0 ] || share=1
for name in "${names[@]}"; do fuzz_one "$name" "$share"; done
