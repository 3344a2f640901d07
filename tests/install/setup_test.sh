#!/usr/bin/env bash
# scripts/setup.sh against a stand-in dpkg-query, apt-get and id: each target
# installs exactly what it lacks, as root runs apt-get update only when
# something is missing, and asks a user to run the command instead.
# Usage: setup_test.sh SETUP-SCRIPT
set -euo pipefail
setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# dpkg-query: installed unless named in $work/missing.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for last; do :; done
grep -qxF "$last" "$STUB_DIR/missing" || printf 'install ok installed'
STUB
# apt-get: noted; "update" lists the packages of $work/listed_by_update.
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$STUB_DIR/calls"
if [ "$1" = update ] && [ -s "$STUB_DIR/listed_by_update" ]; then
  grep -vxF -f "$STUB_DIR/listed_by_update" "$STUB_DIR/unlisted" >"$STUB_DIR/still" || true
  mv "$STUB_DIR/still" "$STUB_DIR/unlisted"
fi
STUB
# apt-cache show: the archive has every package but those in $work/unlisted.
cat >"$work/bin/apt-cache" <<'STUB'
#!/bin/sh
for last; do :; done
! grep -qxF "$last" "$STUB_DIR/unlisted"
STUB
printf '#!/bin/sh\necho "$STUB_UID"\n' >"$work/bin/id"
chmod +x "$work/bin/"*
export STUB_DIR=$work PATH="$work/bin:$PATH"

status=0
# case TARGET UID "MISSING..." "EXPECTED CALLS" EXPECTED-STATUS
case_of() {
  local target=$1 uid=$2 missing=$3 expected=$4 expected_status=$5 got=0
  printf '%s\n' $missing >"$work/missing"
  printf '%s\n' ${UNLISTED:-} >"$work/unlisted"
  printf '%s\n' ${LISTED_BY_UPDATE:-} >"$work/listed_by_update"
  : >"$work/calls"
  STUB_UID=$uid "$setup" "$target" >/dev/null 2>"$work/err" || got=$?
  local calls
  calls=$(paste -sd '|' "$work/calls")
  if [ "$calls" != "$expected" ] || [ "$got" != "$expected_status" ]; then
    echo "FAIL: $target as uid $uid lacking '$missing': calls '$calls' status $got," \
      "wanted '$expected' status $expected_status" >&2
    status=1
  fi
}

case_of run 0 "" "" 0
case_of test 0 "" "" 0
case_of run 0 "libgtest-dev libvterm-dev" "" 0
case_of run 0 "cmake" "apt-get update|apt-get install -y cmake" 0
case_of test 0 "cmake libvterm-dev" "apt-get update|apt-get install -y cmake libvterm-dev" 0
case_of test 0 "man-db clang" \
  "apt-get update|apt-get install -y man-db|apt-get install -y clang" 0
case_of test 0 "clang" "apt-get update|apt-get install -y clang" 0
case_of test 1000 "clang" "" 0
UNLISTED=clang case_of test 0 "clang" "" 0
UNLISTED=clang case_of test 0 "man-db clang" "apt-get update|apt-get install -y man-db" 0
UNLISTED=clang LISTED_BY_UPDATE=clang case_of test 0 "man-db clang" \
  "apt-get update|apt-get install -y man-db|apt-get install -y clang" 0
case_of package 0 "dpkg-dev file libgtest-dev" "apt-get update|apt-get install -y dpkg-dev file" 0
case_of fuzz 0 "libclang-rt-14-dev" "apt-get update|apt-get install -y libclang-rt-14-dev" 0
case_of run 1000 "g++" "" 1
grep -q "sudo apt-get update && sudo apt-get install -y g++" "$work/err" ||
  { echo "FAIL: a user is not told the command to run" >&2; status=1; }
case_of nonsense 0 "" "" 2
exit $status
