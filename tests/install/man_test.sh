#!/usr/bin/env bash
# Renders a man page and holds it to its program: the page must render without
# a warning, and every option that `BINARY --help` and each subcommand's
# `--help` print, and every subcommand, must appear in the rendered text.
# Usage: man_test.sh BINARY PAGE. Exits 77 (skipped) where neither man nor
# groff is installed.
set -euo pipefail
binary=$1
page=$2
. "$(dirname "$0")/help_options.sh"

if ! command -v groff >/dev/null && ! command -v man >/dev/null; then
  echo "skipped: neither groff nor man is installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The rendered page as plain ASCII, one long line a paragraph, so that no
# option is hyphenated or broken across lines; warnings go to their own file.
render() {
  if command -v man >/dev/null; then
    LC_ALL=C MANWIDTH=400 MAN_KEEP_FORMATTING= man --warnings=w -l "$page"
  else
    groff -man -Tascii -ww -P-cbou -rLL=400n "$page"
  fi
}
render >"$work/text" 2>"$work/warnings"
if command -v groff >/dev/null; then
  groff -man -Tutf8 -ww -z "$page" 2>>"$work/warnings"
fi
status=0
if [ -s "$work/warnings" ]; then
  echo "FAIL: $page renders with warnings:" >&2
  cat "$work/warnings" >&2
  status=1
fi

# in_page WORD: the word stands in the page, not as part of a longer name.
in_page() {
  grep -qE -- "(^|[^-[:alnum:]])$1([^-[:alnum:]]|\$)" "$work/text"
}

help_check_status "$binary"
subcommands=$(help_subcommands "$binary")
for sub in "" $subcommands; do
  help_check_status "$binary" $sub || { status=1; continue; }
  if [ -n "$sub" ] && ! in_page "$sub"; then
    echo "FAIL: subcommand '$sub' is not in $page" >&2
    status=1
  fi
  for option in $(help_options "$binary" $sub); do
    if ! in_page "$option"; then
      echo "FAIL: option '$option'${sub:+ of '$sub'} is not in $page" >&2
      status=1
    fi
  done
done
exit $status
