#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it: with g++ in build-sanitize, and with clang++ in
# build-sanitize-clang where clang++ is installed. The end-to-end tests run
# the sanitized qt77-config and qt77-sim of the same folder, so a fault in
# the real binaries fails the test that met it.
# Usage: scripts/sanitize.sh [gcc|clang]...   (default: both; clang only where present)
set -euo pipefail

cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Every report ends the process that found it, with its stack; the child
# processes of the end-to-end tests inherit these.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# links COMPILER: the compiler can build and link a sanitized program (clang
# needs its runtime package, libclang-rt-14-dev, for that).
links() {
  local probe status=0
  probe=$(mktemp -d)
  printf 'int main() { return 0; }\n' >"$probe/probe.cpp"
  "$1" $flags "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 || status=1
  rm -rf "$probe"
  return $status
}

# run_leg COMPILER FOLDER: configures, builds and tests one sanitized tree.
run_leg() {
  local compiler=$1 folder=$2
  echo "== sanitize: $compiler, address and undefined behaviour, in $folder"
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" \
    -DQT77_HARDENING=OFF -DBUILD_TESTING=ON -DQT77_WERROR=ON -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  cmake --build "$folder" -j "$jobs"
  (cd "$folder" && ctest --output-on-failure -j "$jobs")
}

legs=("$@")
[ ${#legs[@]} -gt 0 ] || legs=(gcc clang)
for leg in "${legs[@]}"; do
  case $leg in
  gcc) run_leg g++ build-sanitize ;;
  clang)
    if ! command -v clang++ >/dev/null 2>&1; then
      echo "== sanitize: clang++ not found, its leg skipped"
    elif ! links clang++; then
      echo "== sanitize: clang++ has no sanitizer runtime, its leg skipped"
    else
      run_leg clang++ build-sanitize-clang
    fi
    ;;
  *)
    echo "sanitize: unknown leg '$leg' (gcc or clang)" >&2
    exit 2
    ;;
  esac
done
