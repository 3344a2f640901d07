#!/usr/bin/env bash
# Builds the Debian package from a built tree with CPack, unpacks it into a
# temporary root with dpkg -x and runs the installed program; installs the
# tree with `cmake --install` under DESTDIR and a prefix of its own as well.
# Both must hold the program's files, every example and picture the README
# names, and nothing of the tests.
# Debian's checker must find no error and no warning in the package, and
# none of its hardening tags even when pedantic.
# Usage: package_test.sh CMAKE CPACK BUILD-FOLDER VERSION. Exits 77 (skipped)
# where dpkg-deb or dpkg-shlibdeps is missing, and where lintian is missing
# once the rest has passed.
set -euo pipefail
cmake=$1
cpack=$2
build=$3
version=$4
# CPack finds the programs among the files with file(1), then their libraries
# with dpkg-shlibdeps.
for tool in dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (packages dpkg-dev and file)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# The files of examples/ and docs/ that the README names (examples/panel.cfg,
# the picture docs/wiring-sheet.png), as they stand beside it in the docs.
readme=$(dirname "$0")/../../README.md
named=$(grep -oE '(examples|docs)/[-A-Za-z0-9_]+\.[a-z]+' "$readme" | sort -u)
[ -n "$named" ] || { echo "FAIL: the README names no example" >&2; exit 1; }

# holds ROOT PREFIX: the installed tree under ROOT has the program's files
# below PREFIX and no test or benchmark program.
holds() {
  local root=$1 prefix=$2 file
  for file in bin/qt77-config bin/qt77-sim share/man/man1/qt77-config.1.gz \
    share/man/man1/qt77-sim.1.gz share/doc/qt77-config/README.md \
    share/doc/qt77-config/copyright share/doc/qt77-config/changelog.gz \
    $(sed 's|^|share/doc/qt77-config/|' <<<"$named") \
    share/bash-completion/completions/qt77-config share/bash-completion/completions/qt77-sim \
    share/zsh/vendor-completions/_qt77-config; do
    [ -f "$root$prefix/$file" ] || fail "$prefix/$file is not installed"
  done
  if find "$root" -name '*test*' -o -name '*bench*' -o -name '*gtest*' | grep .; then
    fail "tests or benchmarks are installed"
  fi
}

arch=$(dpkg --print-architecture)
deb=$work/out/qt77-config_${version}_${arch}.deb
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; exit 1; }
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no $(basename "$deb")"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libncursesw6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
done
if command -v lintian >/dev/null; then
  # lintian says on stderr that it runs as root; the tags are on stdout.
  lintian "$deb" 2>/dev/null >"$work/lintian" || true
  if grep -E '^[EW]: ' "$work/lintian" >&2; then fail "lintian reports errors or warnings"; fi
  lintian --pedantic "$deb" 2>/dev/null >"$work/pedantic" || true
  if grep -E 'hardening' "$work/pedantic" >&2; then fail "lintian reports hardening tags"; fi
fi
[ "$(dpkg-deb -f "$deb" Recommends)" = bash-completion ] || fail "Recommends is not bash-completion"
dpkg -x "$deb" "$work/root"
cmp "$work/root/usr/share/doc/qt77-config/copyright" "$(dirname "$0")/../../LICENSE" ||
  fail "the package's copyright is not the LICENSE"
holds "$work/root" /usr
installed_version=$("$work/root/usr/bin/qt77-config" --version) || fail "installed --version failed"
[ "$installed_version" = "qt77-config $version" ] || fail "installed --version says '$installed_version'"

DESTDIR=$work/dest "$cmake" --install "$build" --prefix /opt/qt77 >/dev/null
holds "$work/dest" /opt/qt77
if [ $status = 0 ] && ! command -v lintian >/dev/null; then
  echo "skipped: lintian is not installed, the package is not checked with it"
  exit 77
fi
exit $status
