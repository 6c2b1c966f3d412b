#!/usr/bin/env bash
# Checks the installed shell completion against the installed vynrip: for
# each command, bash and zsh offer every option its --help names, and both
# offer every command. A new option left out of a completion file fails here.
#
#   scripts/check-completion.sh prefix
set -euo pipefail
prefix=$(realpath "${1:?usage: check-completion.sh prefix}")
scripts=$(cd "$(dirname "$0")" && pwd)
vynrip="$prefix/bin/vynrip"
bash_file="$prefix/share/bash-completion/completions/vynrip"
zsh_folder="$prefix/share/zsh/vendor-completions"

# What bash offers for the words given, the last being the one completed.
bash_offers() {
  bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    _vynrip vynrip "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' completion "$bash_file" "$@"
}

zsh_offers() {
  timeout 30 "$scripts/zsh-completions.zsh" "$zsh_folder" "$*"
}

# The options a command's --help names in its synopsis (the lines before
# the first blank one) and its table of options (lines that start with one).
options_of() {
  "$vynrip" "$@" --help | awk '/^$/ { past = 1 } !past || /^  -/' |
    grep -oE '(^|[][ |(,])--?[a-z][a-z-]*' | sed 's/^[][ |(,]//' | sort -u
}

failures=0
expect() {  # shell, what was completed, offered, wanted...
  local shell=$1 line=$2 offered=$3
  shift 3
  for wanted in "$@"; do
    if ! grep -qxF -- "$wanted" <<<"$offered"; then
      echo "completion: $shell does not offer '$wanted' after '$line'" >&2
      failures=$((failures + 1))
    fi
  done
}

commands=$("$vynrip" --help | sed -n '/^Commands:/,/^$/p' | awk 'NF > 1 { print $1 }')
expect bash "vynrip " "$(bash_offers vynrip '')" $commands
expect zsh "vynrip " "$(zsh_offers 'vynrip ')" $commands
for command in $commands; do
  mapfile -t wanted < <(options_of "$command")
  expect bash "vynrip $command -" "$(bash_offers vynrip "$command" -)" "${wanted[@]}"
  expect zsh "vynrip $command -" "$(zsh_offers "vynrip $command -")" "${wanted[@]}"
done
# Values, where the shell can know them.
expect bash "vynrip rip -f " "$(bash_offers vynrip rip -f '')" flac mp3 opus wav
expect zsh "vynrip rip --format " "$(zsh_offers 'vynrip rip --format ')" flac mp3 opus wav

[ "$failures" -eq 0 ] || exit 1
echo "bash and zsh offer every command and option of vynrip"
