# What a program's --help says it accepts, for the tests that hold the man
# pages and the completion to the binary. Sourced, not run.
#
# Options are the help lines that begin with blanks and a dash: "  --com1 DEV",
# "  -h, --help" and CLI11's "  -p,--port TEXT ..." all count, each name once.
# Subcommands are the first words of the lines under a "Subcommands:" heading,
# as CLI11 prints them.

# help_option_groups BINARY [SUBCOMMAND]: one option a line, its names
# separated by blanks ("-p --port").
help_option_groups() {
  "$@" --help | awk '
    /^[[:space:]]+-/ {
      line = $0
      sub(/^[[:space:]]+/, "", line)
      names = ""
      while (match(line, /^-[-A-Za-z0-9_?]+/)) {
        names = names (names == "" ? "" : " ") substr(line, 1, RLENGTH)
        line = substr(line, RLENGTH + 1)
        if (line !~ /^, ?-/) break
        sub(/^, ?/, "", line)
      }
      print names
    }'
}

# help_options BINARY [SUBCOMMAND]: one option name a line.
help_options() {
  help_option_groups "$@" | tr ' ' '\n' | sort -u
}

# help_subcommands BINARY: one subcommand name a line.
help_subcommands() {
  "$1" --help | awk '
    /^Subcommands:/ { inside = 1; next }
    inside && /^[[:space:]]+[A-Za-z]/ { print $1; next }
    inside && /^[^[:space:]]/ { inside = 0 }' | sort -u
}

# help_check_status BINARY [SUBCOMMAND]: fails unless --help exits 0.
help_check_status() {
  if ! "$@" --help >/dev/null; then
    echo "FAIL: '$* --help' did not exit 0" >&2
    return 1
  fi
}
