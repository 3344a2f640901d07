#!/usr/bin/env bash
# Builds the image decoder's libFuzzer target with clang in build-fuzz and runs
# it for FUZZ_SECONDS seconds (default 60; 0 runs until interrupted), on a
# scratch corpus in build-fuzz/corpus first and the committed seeds second,
# then prints how many inputs it ran and how many a second.
# Exits non-zero when the fuzzer finds a crash; skips, successfully, where
# clang++ or its libFuzzer runtime is missing.
set -euo pipefail

cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
build=build-fuzz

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
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target qt77-image-fuzz -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}"

mkdir -p "$build/corpus" "$build/artifacts"
log="$build/fuzz.log"
echo "fuzz: running the image decoder for ${seconds} s (log in $log)"
if ! "$build/qt77-image-fuzz" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" "$build/corpus" tests/fuzz/seeds >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "fuzz: FAILED; the input that crashed is in $build/artifacts/" >&2
  exit 1
fi
# libFuzzer's last line: "Done 123456 runs in 10 second(s)".
sed -nE 's/^Done ([0-9]+) runs in ([0-9]+) second.*/\1 \2/p' "$log" | tail -n 1 |
  while read -r runs elapsed; do
    echo "fuzz: $runs runs in $elapsed s ($((runs / (elapsed > 0 ? elapsed : 1))) runs/s), no crash"
  done
