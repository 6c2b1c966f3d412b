# bash completion for vynrip                                 -*- shell-script -*-

_vynrip() {
  local cur prev words cword
  _init_completion || return

  local commands="drives toc cddb rip config"
  local command="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      drives | toc | cddb | rip | config)
        command=${words[i]}
        break
        ;;
    esac
  done

  if [[ -z $command ]]; then
    COMPREPLY=($(compgen -W "$commands --help" -- "$cur"))
    return
  fi

  case $prev in
    -o | --output)
      _filedir -d
      return
      ;;
    --image)
      _filedir cue
      return
      ;;
    -f | --format)
      COMPREPLY=($(compgen -W "flac mp3 opus wav" -- "$cur"))
      return
      ;;
    --speed)
      COMPREPLY=($(compgen -W "max" -- "$cur"))
      return
      ;;
    -d | --drive | -t | --tracks | -q | --quality | --template | --offset)
      return
      ;;
  esac

  local options="--help --image"
  case $command in
    toc | cddb) options+=" -d --drive" ;;
    rip | config)
      options+=" -d --drive -t --tracks -o --output -f --format -q --quality --no-tags --no-cddb
        --template --jitter --speed --offset --secure --no-secure --no-accuraterip --overwrite
        --no-overwrite"
      ;;
  esac
  COMPREPLY=($(compgen -W "$options" -- "$cur"))
} && complete -F _vynrip vynrip
