#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and nothing when
# all of them are present; with --test also the tools the tests run (the wiring
# sheet's are checked with xmllint and rsvg-convert). As root it runs apt-get;
# otherwise it prints the command to run and stops.
set -euo pipefail

required=(g++ cmake make pkg-config libncurses-dev libcli11-dev nlohmann-json3-dev
  libtomlplusplus-dev libgtest-dev libvterm-dev)
test_tools=(librsvg2-bin libxml2-utils)
if [ "${1:-}" = "--test" ]; then required+=("${test_tools[@]}"); fi
optional=(clang libclang-rt-14-dev)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${required[@]}"; do installed "$p" || missing+=("$p"); done
want_optional=()
for p in "${optional[@]}"; do installed "$p" || want_optional+=("$p"); done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "qt77-config needs these packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y "${missing[@]}"
# The fuzz target needs clang; its absence only skips the fuzz run.
if [ ${#want_optional[@]} -gt 0 ]; then
  apt-get install -y "${want_optional[@]}" || echo "optional packages not installed: ${want_optional[*]}" >&2
fi
