#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion loads in a plain bash and offers every option of the help, MP3
# files and folders as FILE, and any file after --output; the zsh ones parse.
#   completion-test.sh COMPLETIONS_DIR ORVALIS_TAGS
set -uo pipefail

completions=$(cd "$1" && pwd)
export LC_ALL=C
tool=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

# shellcheck source=/dev/null
source "$completions/orvalis-tags.bash" || fail "the bash completion does not load"

# Completes the words as bash would with the cursor at the end of the last one.
offered() {
  local command=$1
  shift
  COMP_WORDS=("$command" "$@")
  COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
  COMPREPLY=()
  if [[ $command == orvalis ]]; then _orvalis; else _orvalis_tags; fi
  (( ${#COMPREPLY[@]} )) && printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

options=$(offered orvalis-tags --)
for option in $("$tool" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+'); do
  [[ " $options" == *" $option "* ]] || fail "--$option missing from: $options"
done
[[ $(offered orvalis-tags --js) == "--json " ]] || fail "--js gives: $(offered orvalis-tags --js)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir folder
touch a.mp3 B.MP3 notes.txt 'with space.mp3'
[[ $(offered orvalis-tags '') == "B.MP3 a.mp3 folder with space.mp3 " ]] || fail "files: $(offered orvalis-tags '')"
[[ $(offered orvalis-tags --json w) == "with space.mp3 " ]] || fail "a name with a space: $(offered orvalis-tags --json w)"
[[ $(offered orvalis-tags --output n) == "notes.txt " ]] || fail "--output: $(offered orvalis-tags --output n)"
[[ $(offered orvalis-tags --out n) == "notes.txt " ]] || fail "--out: $(offered orvalis-tags --out n)"
[[ $(offered orvalis-tags --output = n) == "notes.txt " ]] || fail "--output=: $(offered orvalis-tags --output = n)"
[[ $(offered orvalis-tags --export '') == "" ]] || fail "--export: $(offered orvalis-tags --export '')"
[[ $(offered orvalis '') == "B.MP3 a.mp3 folder with space.mp3 " ]] || fail "orvalis: $(offered orvalis '')"

for file in "$completions"/_*; do
  zsh -n "$file" || fail "$file does not parse in zsh"
done
exit $status
