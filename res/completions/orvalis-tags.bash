# SPDX-License-Identifier: MIT
# bash completion for orvalis-tags: its options, and MP3 files and folders as FILE.

_orvalis_tags_mp3_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -o plusdirs -f -X '!*.[mM][pP]3' -- "$1")
}

_orvalis_tags() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local options='--json --data --wide --charset --inspect --check --diff --recursive --follow-links --all-files --files-from --null
    --jobs --export --output --help --version -h -V -r -L -j'
  # bash splits "--output=x" into three words.
  [[ $prev == = && $COMP_CWORD -ge 2 ]] && prev=${COMP_WORDS[COMP_CWORD-2]}

  # Options that take a value, abbreviated or not: what the value may be.
  case $prev in
    --o | --ou | --out | --outp | --outpu | --output)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    --e | --ex | --exp | --expo | --expor | --export | -j | --j | --jo | --job | --jobs)
      COMPREPLY=()
      return ;;
    --fi | --fil | --file | --files | --files- | --files-f | --files-fr | --files-fro | --files-from)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    --c | --ch | --cha | --char | --chars | --charse | --charset)
      mapfile -t COMPREPLY < <(compgen -W "auto list $("${COMP_WORDS[0]}" --charset list 2>/dev/null)" -- "$cur")
      return ;;
  esac

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  _orvalis_tags_mp3_files "$cur"
}

_orvalis() {
  _orvalis_tags_mp3_files "${COMP_WORDS[COMP_CWORD]}"
}

complete -F _orvalis_tags orvalis-tags
complete -F _orvalis orvalis
