#!/usr/bin/zsh -f
# Prints, one per line, what zsh offers when Tab is pressed at the end of a
# command line, with the completion functions of a folder: an interactive
# zsh in a pseudo-terminal, whose compadd also prints each match it adds.
#
#   zsh-completions.zsh FOLDER 'vynrip rip --no-'
zmodload zsh/zpty || exit 2
folder=$1 line=$2
zpty shell zsh -f -i
zpty -w shell "PROMPT=''; RPROMPT=''; unsetopt autolist listambiguous listbeep beep"
zpty -w shell "fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell 'compadd() { local -a added; builtin compadd -O added "$@";
  (( $#added )) && print -r -- "<match>${(j:</match><match>:)added}</match>"; builtin compadd "$@" }'
zpty -w shell "bindkey '^I' complete-word; print '<ready>'"
zpty -r shell ignored '*<ready>*'
zpty -n -w shell "$line"$'\t'$'\C-u'"print '<done>'"$'\n'
output=""
while zpty -r -t shell chunk 2>/dev/null || { sleep 0.1; zpty -r shell chunk; }; do
  output+=$chunk
  [[ $output == *$'\n<done>'* ]] && break
done
zpty -d shell
print -r -- "$output" | grep -o '<match>[^<]*</match>' | sed 's/<match>//; s/<\/match>//' | sort -u
