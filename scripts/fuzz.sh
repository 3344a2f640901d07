#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for
# FUZZ_SECONDS seconds (default 60; 0 runs until interrupted), on a scratch
# corpus in build-fuzz/corpus-NAME first and the committed seeds second.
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
# Every target, each for the same time: the image decoder on inputs of an
# image's size, the readable form on texts as long as an export.
targets=(image:512 text:4096)
for target in "${targets[@]}"; do
  cmake --build "$build" --target "qt77-${target%%:*}-fuzz" -j "$(nproc 2>/dev/null || echo 2)"
done

mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  name=${target%%:*}
  max_len=${target##*:}
  corpus="$build/corpus-$name"
  log="$build/fuzz-$name.log"
  mkdir -p "$corpus"
  echo "fuzz: running qt77-$name-fuzz for ${seconds} s (log in $log)"
  if ! "$build/qt77-$name-fuzz" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" "$corpus" tests/fuzz/seeds >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz: FAILED; the input that crashed is in $build/artifacts/" >&2
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$log" | sed "s/^/fuzz: $name: /" || true
done
