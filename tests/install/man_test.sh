#!/usr/bin/env bash
# Renders a man page and holds it to its program: the page must render without
# a warning (and pass `mandoc -Tlint` without one where mandoc is installed),
# and every option that `BINARY --help` and each subcommand's `--help` print,
# and every subcommand, must appear in the rendered text. The page of
# qt77-config lists every reason code of the README's table under JSON OUTPUT.
# A program with subcommands has a subsection of OPTIONS for each form
# (`.SS "qt77-config download"`) that describes exactly the options that form
# takes, and a SYNOPSIS entry for each form that shows them all.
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
if command -v mandoc >/dev/null; then
  mandoc -Tlint "$page" >>"$work/warnings" 2>&1 || true
fi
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
# The page's source with the escapes of dashes and fonts taken out.
plain=$(sed -E 's/\\f[BIRP]//g; s/\\-/-/g' "$page")

# option_words: the option names in the text on standard input, one a line.
option_words() {
  { grep -oE -- '(^|[^-[:alnum:]])--?[[:alnum:]][-[:alnum:]]*' || true; } | sed -E 's/^[^-]//' | sort -u
}

# form_labels FORM: the options that the tagged paragraphs of the subsection
# `.SS "FORM"` name.
form_labels() {
  awk -v want="$1" '
    /^\.S[HS]/ { heading = $0; sub(/^\.S[HS] +/, "", heading); gsub(/"/, "", heading)
                 inside = heading == want; next }
    inside && /^\.T[PQ]/ { label = 1; next }
    inside && label { print; label = 0 }' <<<"$plain" | option_words
}

# form_synopsis SUBCOMMAND: the options in the SYNOPSIS lines of the form
# (no subcommand: the full-screen form).
form_synopsis() {
  awk -v want="$1" '
    /^\.SY/ { block = ""; n = 0; name = ""; inside = 1; next }
    /^\.YS/ { if (inside && name == want) { print block; found = 1 } inside = 0; next }
    inside { if (++n == 1 && ($1 == ".B" || $1 == ".RI")) name = $2 ~ /^[a-z]+$/ ? $2 : "-"
             block = block "\n" $0 }
    END { exit !found }' <<<"$plain" | option_words
}

# Under each form of a program with subcommands stand the options that form
# takes and no other, and its SYNOPSIS shows every one of them.
for sub in ${subcommands:+"" $subcommands}; do
  form="$(basename "$binary")${sub:+ $sub}"
  labels=$(form_labels "$form")
  if ! synopsis=$(form_synopsis "$sub"); then
    echo "FAIL: the SYNOPSIS of $page has no form '$form'" >&2
    status=1
  fi
  accepted=$(help_options "$binary" $sub)
  while read -r names; do
    case " $names " in *" --help "* | *" --version "*) [ -n "$sub" ] && continue ;; esac
    grep -qxF -f <(tr ' ' '\n' <<<"$names") <<<"$labels" ||
      { echo "FAIL: '$names' is not described under '$form' in $page" >&2; status=1; }
    case " $names " in *" --help "* | *" --version "*) continue ;; esac
    grep -qxF -f <(tr ' ' '\n' <<<"$names") <<<"$synopsis" ||
      { echo "FAIL: the SYNOPSIS of '$form' lacks '$names'" >&2; status=1; }
  done < <(help_option_groups "$binary" $sub)
  for label in $labels; do
    grep -qxF -- "$label" <<<"$accepted" ||
      { echo "FAIL: $page describes '$label' under '$form', which does not take it" >&2; status=1; }
  done
done
# The reason codes of the README's table ("| reason | ...", then rows
# "| `port-busy` | ...") each stand
# as a tagged paragraph of the page's JSON OUTPUT section.
readme=$(dirname "$0")/../../README.md
if [ "$(basename "$binary")" = qt77-config ]; then
  tagged=$(awk '/^\.SH/ { inside = $0 ~ /JSON OUTPUT/; next }
                inside && /^\.TP/ { label = 1; next }
                inside && label { sub(/^\.B +/, ""); print; label = 0 }' <<<"$plain")
  codes=$(awk '/^\| reason \|/ { inside = 1; next } inside && !/^\|/ { exit } inside' "$readme" |
    sed -n -E 's/^\| `([a-z][-a-z]*)` \|.*/\1/p')
  [ -n "$codes" ] || { echo "FAIL: no reason codes found in $readme" >&2; status=1; }
  for code in $codes; do
    grep -qxF -- "$code" <<<"$tagged" ||
      { echo "FAIL: reason code '$code' of the README is not under JSON OUTPUT in $page" >&2; status=1; }
  done
fi
exit $status
