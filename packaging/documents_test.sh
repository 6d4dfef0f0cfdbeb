#!/usr/bin/env bash
# The documents say what the program does: every switch of its help stands
# in the manual page, the README and both shell completions; the sample
# count and every settings key the program writes stand where the documents
# name them; the bash completion offers the switches; the licence and the
# package's copyright file agree.
#
# Usage: documents_test.sh PROGRAM SOURCE_DIR
set -uo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source=$(cd "$2" && pwd)
page=$source/doc/jestsift.1
readme=$source/README.md
examples=$source/examples
bash_completion=$source/packaging/completions/jestsift.bash
zsh_completion=$source/packaging/completions/_jestsift

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-documents.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# The manual page as text, when groff can render it (else its source), and
# both documents with their lines joined, so that a phrase broken across
# two lines is found.
if command -v groff >/dev/null; then
  page_text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
else
  page_text=$(sed 's/\\-/-/g' "$page")
fi
page_words=$(tr -s ' \n' '  ' <<<"$page_text")
readme_words=$(tr -s ' \n' '  ' <"$readme")

# 1. Every switch form of the help. A DOS form (/StdOut) may stand in a
#    completion in its dash spelling (-stdout).
forms=$("$program" --help | sed -n -E 's/^([^ ].{17}) - .*/\1/p' | sed -E 's/ +$//; s/ [A-Z]+$//')
[ -n "$forms" ] || { echo "FAIL: no switches in the help" >&2; exit 1; }
while IFS= read -r line; do
  IFS=',' read -ra names <<<"$line"
  for name in "${names[@]}"; do
    name=${name# }
    grep -q -F -e "$name" <<<"$page_text" || fail "the manual page lacks $name"
    grep -q -F -e "| \`$name\`" -e ", \`$name\`" -e "| \`$name " -e ", \`$name " "$readme" ||
      fail "the README's table lacks $name"
    dash=$name
    [[ $name == /* ]] && dash=-$(tr 'A-Z' 'a-z' <<<"${name#/}")
    for completion in "$bash_completion" "$zsh_completion"; do
      grep -q -F -e "$name" "$completion" || grep -q -F -e "$dash" "$completion" ||
        fail "$(basename "$completion") lacks $name"
    done
  done
done <<<"$forms"

# 2. The sample count.
count=$(grep -c -a $'^\f' "$examples/messages.txt")
grep -q -F "$count sample messages" <<<"$page_text" ||
  fail "the manual page does not say $count sample messages"
grep -q -F "\`messages.txt\`**: $count " "$examples/README.md" ||
  fail "examples/README.md does not say $count messages"

# 3. Every key of the settings file that the program writes.
mkdir "$work/home"
"$program" --home "$work/home" >/dev/null 2>&1
[ -f "$work/home/jestsift.ini" ] || fail "the program wrote no settings file"
keys=$(LC_ALL=C sed -n -E 's/^([^;=[][^=]*)=.*/\1/p' "$work/home/jestsift.ini" | tr -d '\r')
[ -n "$keys" ] || fail "no keys in the settings file"
while IFS= read -r key; do
  [ -n "$key" ] || continue
  grep -q -F -e "$key" <<<"$page_words" || fail "the manual page lacks the setting $key"
  grep -q -F -e "$key" <<<"$readme_words" || fail "the README lacks the setting $key"
done <<<"$keys"

# 4. The bash completion offers each Unix switch for its start, and file
#    names where a switch takes one.
complete_words() {
  bash -c '
    complete() { :; }
    compopt() { :; }
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _jestsift
    printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_completion" "$@"
}
while IFS= read -r line; do
  IFS=',' read -ra names <<<"$line"
  for name in "${names[@]}"; do
    name=${name# }
    [[ $name == -?* ]] || continue
    complete_words jestsift "${name:0:3}" | grep -q -x -F -e "$name" ||
      fail "bash completion does not offer $name for ${name:0:3}"
  done
done <<<"$forms"
touch "$work/cleaned-output.txt"
(cd "$work" && complete_words jestsift -o clean) | grep -q -x 'cleaned-output.txt' ||
  fail "bash completion offers no file name after -o"

# 5. The zsh completion: valid, and taken by compinit for jestsift.
if command -v zsh >/dev/null; then
  zsh -n "$zsh_completion" || fail "_jestsift is no valid zsh script"
  mkdir "$work/zsh"
  cp "$zsh_completion" "$work/zsh/"
  taken=$(HOME=$work zsh -f -c 'fpath=("$1" $fpath); autoload -U compinit; compinit -u -d "$2";
    print -r -- ${_comps[jestsift]}' _ "$work/zsh" "$work/zcompdump" 2>&1)
  [ "$taken" = _jestsift ] || fail "compinit does not take _jestsift for jestsift: $taken"
else
  echo "zsh is not installed: its completion is checked by its text only"
fi

# 6. One licence: the MIT licence in LICENSE and in the package's copyright.
grep -q -x 'MIT License' "$source/LICENSE" || fail "LICENSE is not the MIT licence"
grep -q -x 'License: Expat' "$source/packaging/copyright" ||
  fail "the copyright file does not name the MIT (Expat) licence"
for sentence in 'Permission is hereby granted, free of charge' 'WITHOUT WARRANTY OF ANY KIND'; do
  grep -q -F "$sentence" "$source/LICENSE" && grep -q -F "$sentence" "$source/packaging/copyright" ||
    fail "LICENSE and the copyright file differ in: $sentence"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "documents: they say what the program does"
