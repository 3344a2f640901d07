# What the zsh completion offers for a command line, for completion_test.sh:
# an interactive zsh on a pseudo-terminal (zpty) with the completion of
# FOLDER, the line typed and completed by a widget that keeps every match
# the completion functions add (after the prefix typed is applied), one a
# line, in OUT; OUT.done marks the completion's end.
# Usage: zsh -f zsh_offers.zsh FOLDER OUT LINE
zmodload zsh/zpty
folder=$1 out=$2 line=$3
rm -f $out $out.done
zpty z 'TERM=dumb zsh -f -i'
zpty -w z "PS1='%% '; bindkey -e; unsetopt beep; fpath=($folder \$fpath)"
zpty -w z 'autoload -Uz compinit; compinit -u -D; qt77-config() { :; }; qt77-sim() { :; }'
# compadd keeps what it would add, unless its caller asks for the matches
# itself (-O, -A, -D), as the file completion does before it adds them.
zpty -w z '_offers() {
  compadd() {
    if [[ " $* " != *" -"[OAD]* ]]; then
      local -a got
      builtin compadd -O got "$@"
      print -rl -- $got >>'"$out"'
    fi
    builtin compadd "$@"
  }
  _main_complete
  unfunction compadd
  : >'"$out"'.done
}; zle -C offers complete-word _offers; bindkey "^X" offers'
zpty -n -w z "$line"$'\C-x'
for ((tries = 0; tries < 400; tries++)); do
  [[ -e $out.done ]] && break
  sleep 0.05
done
zpty -d z
[[ -e $out.done ]] || { print -u2 "zsh did not complete '$line'"; exit 1 }
touch $out
