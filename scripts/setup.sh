#!/usr/bin/env bash
# Installs the Debian packages that one make target needs, and nothing when
# all of them are present. As root it runs apt-get (apt-get update first, and
# only when something is missing); otherwise it prints the command to run and
# stops.
# Usage: scripts/setup.sh [run|test|package|fuzz]   (default: test)
#   run      what building and running the program needs
#   test     that, and what the tests need (GoogleTest, libvterm, the SVG and
#            XML checkers, man and mandoc's lint, dpkg-dev, file, lintian, ser2net for the
#            network ports, zsh for its completion, strace for the bench's system
#            calls); clang and its libFuzzer runtime for the fuzz run
#            and the clang sanitizer build where the archive has them (their
#            absence skips those)
#   package  that of run, and dpkg-dev and file for the package's dependencies
#   fuzz     that of run, and clang with its libFuzzer runtime
set -euo pipefail

program=(g++ cmake make pkg-config libncurses-dev libcli11-dev nlohmann-json3-dev
  libtomlplusplus-dev)
tests=(libgtest-dev libvterm-dev librsvg2-bin libxml2-utils man-db mandoc dpkg-dev file lintian
  ser2net zsh strace)
fuzzing=(clang libclang-rt-14-dev)

target="${1:-test}"
optional=()
case "$target" in
run) required=("${program[@]}") ;;
test) required=("${program[@]}" "${tests[@]}") optional=("${fuzzing[@]}") ;;
package) required=("${program[@]}" dpkg-dev file) ;;
fuzz) required=("${program[@]}" "${fuzzing[@]}") ;;
*)
  echo "setup: unknown target '$target' (run, test, package or fuzz)" >&2
  exit 2
  ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# not_installed PACKAGE...: those of them that are missing.
not_installed() {
  local p
  for p in "$@"; do installed "$p" || echo "$p"; done
}

# available PACKAGE...: those of them that the archive lists as it stands
# (no update for them), so that a machine whose archive has no clang does not
# look again on every run.
available() {
  local p
  for p in "$@"; do apt-cache show "$p" >/dev/null 2>&1 && echo "$p"; done
}

mapfile -t missing < <(not_installed "${required[@]}")
mapfile -t want < <(available $(not_installed "${optional[@]}"))
if [ ${#missing[@]} -eq 0 ] && [ ${#want[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: optional packages not installed: ${want[*]} (what needs them is skipped)" >&2
    exit 0
  fi
  echo "qt77-config ($target) needs these packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
# The archive as updated may list optional packages that it did not before
# (a fresh machine starts with empty package lists).
mapfile -t want < <(available $(not_installed "${optional[@]}"))
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt-get install -y "${missing[@]}"
fi
# Without clang the fuzz run and the clang sanitizer build are skipped.
if [ ${#want[@]} -gt 0 ]; then
  apt-get install -y "${want[@]}" || echo "setup: optional packages not installed: ${want[*]}" >&2
fi
