#!/usr/bin/env bash
# The installed program: installs the build into a staging directory
# (DESTDIR) and runs the installed jestsift there as a normal user whose HOME
# is a temporary directory. As root it runs the program as "nobody" (or as a
# user it creates when there is none); exit code 77 means skipped.
#
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
skip() {
  echo "skipped: $*"
  exit 77
}

work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-install.XXXXXX") || skip "no temporary directory"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

# The normal user that runs the installed program.
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  if ! id "$user" >/dev/null 2>&1; then
    user=quillet-test
    id "$user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin "$user" >/dev/null 2>&1 ||
      skip "no normal user to run the program as, and none can be made"
  fi
  uid=$(id -u "$user")
  gid=$(id -g "$user")
  command -v setpriv >/dev/null || skip "setpriv is needed to run the program as $user"
  as_user() { setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "$@"; }
  own() { chown "$uid:$gid" "$@"; }
else
  as_user() { "$@"; }
  own() { :; }
fi
as_user test -x "$work" || skip "the user cannot reach $work"

# A directory of the user's own.
user_dir() {
  mkdir -p "$1"
  own "$1"
}

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install into DESTDIR failed"; exit 1; }
prefix=$stage/usr
program=$prefix/bin/jestsift
samples=$prefix/share/quillet

for file in bin/jestsift share/quillet/messages.txt share/quillet/filter.dat \
  share/quillet/names.dat share/quillet/jestsift.ini share/quillet/README.md \
  share/man/man1/jestsift.1.gz share/doc/quillet/README.md share/doc/quillet/copyright \
  share/doc/quillet/changelog.gz share/bash-completion/completions/jestsift \
  share/zsh/vendor-completions/_jestsift; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
if [ -f "$build/jestsift.map" ]; then
  cmp -s "$build/jestsift.map" "$prefix/lib/quillet/jestsift.map" || fail "map file not installed"
fi
[ -x "$program" ] || { fail "no installed program"; exit 1; }
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/jestsift.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the installed manual page renders with warnings: $warnings"
fi

home=$work/home
user_dir "$home"
user_dir "$work/out"

# Runs a program as the user with a clean environment: HOME and the given
# NAME=value entries. Console text (standard error) goes to $work/console.
run() {
  local entries=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do
    entries+=("$1")
    shift
  done
  as_user env -i PATH=/usr/bin:/bin HOME="$home" "${entries[@]}" "$@" 2>"$work/console"
}
console_has() { grep -c -F -- "$1" "$work/console"; }

# What the user needs of the source tree is copied first: the checkout may
# be readable by its owner alone (root's home is).
examples=$work/examples
mkdir -p "$examples"
cp "$source"/examples/*.dat "$source/examples/messages.txt" "$examples/"
chmod -R a+rX "$examples"

# The reference: a portable copy of the built program with the sample rules.
reference=$work/reference
user_dir "$reference"
cp "$build/jestsift" "$examples"/*.dat "$reference/"
own -R "$reference"
run "$reference/jestsift" "$examples/messages.txt" "$work/out/reference.txt" >/dev/null ||
  fail "the build's program failed on the sample messages: $(cat "$work/console")"

# --version names the home without making it.
config_home=$home/.config/quillet
version=$(run "$program" --version) || fail "--version failed"
grep -q -x -F "Home: $config_home/ (the user's, as the program is installed)" <<<"$version" ||
  fail "--version does not name the home: $version"
[ ! -e "$config_home" ] || fail "--version made the home"

# First run: the home is made in ~/.config and seeded with the samples. The
# environment names no locale, plain ASCII: the samples are copied as UTF-8
# with LF, as the user's own tools there write the lines added to them.
run "$program" "$samples/messages.txt" "$work/out/first.txt" >/dev/null
status=$?
[ "$status" -eq 0 ] || fail "first run ended with $status: $(cat "$work/console")"
[ "$(console_has "Made the home $config_home/ with the sample rules of $samples/")" = 1 ] ||
  fail "first run did not say once where it made the home: $(cat "$work/console")"
for sample in "$samples"/*.dat; do
  copy=$config_home/$(basename "$sample")
  if [ -L "$copy" ] || ! cmp -s <(iconv -f CP866 -t UTF-8 "$sample" | tr -d '\r') "$copy"; then
    fail "not copied into the home as UTF-8 with LF: $sample"
  fi
done
cmp -s "$work/out/first.txt" "$work/out/reference.txt" ||
  fail "the installed program cleaned the sample messages differently from the build's"
[ -f "$config_home/jestsift.ini" ] || fail "no settings written into the home"
[ ! -e "$prefix/bin/jestsift.ini" ] && [ ! -e "$samples/jestsift.log" ] ||
  fail "files written beside the installed program"

# Second run: the home is there and used as it is.
run "$program" "$samples/messages.txt" "$work/out/second.txt" >/dev/null ||
  fail "second run failed"
[ "$(console_has "Made the home")" = 0 ] || fail "second run made the home again"
cmp -s "$work/out/second.txt" "$work/out/reference.txt" || fail "second run cleaned differently"

# XDG_CONFIG_HOME moves the installed program's home. A run without
# arguments shows the help, writes the settings and says that it filtered
# nothing.
user_dir "$work/xdg"
run XDG_CONFIG_HOME="$work/xdg" "$program" >/dev/null
[ $? -eq 2 ] || fail "run with XDG_CONFIG_HOME and no arguments did not end with 2"
[ -f "$work/xdg/quillet/filter.dat" ] && [ -f "$work/xdg/quillet/jestsift.ini" ] ||
  fail "XDG_CONFIG_HOME did not take the home"

# QUILLET_HOME wins over the configuration directory; a new one is seeded.
env_home=$work/user/env-home
user_dir "$work/user"
run QUILLET_HOME="$env_home" "$program" "$samples/messages.txt" "$work/out/env.txt" >/dev/null ||
  fail "run with QUILLET_HOME failed: $(cat "$work/console")"
[ -f "$env_home/filter.dat" ] && [ -f "$env_home/jestsift.ini" ] || fail "QUILLET_HOME not used"
run QUILLET_HOME="$env_home" "$program" --help | grep -q -x -F "Home: $env_home/ (from QUILLET_HOME)" ||
  fail "--help does not name the home from QUILLET_HOME"
cmp -s "$work/out/env.txt" "$work/out/reference.txt" || fail "QUILLET_HOME run cleaned differently"

# --home wins over QUILLET_HOME. An existing empty home is not seeded: the
# missing rule files are looked for under their fallback names in it, and
# a run without filter.dat and names.dat ends with exit code 1.
option_home=$work/option-home
user_dir "$option_home"
before=$(ls "$env_home")
run QUILLET_HOME="$env_home" "$program" --home "$option_home" "$samples/messages.txt" \
  "$work/out/option.txt" >/dev/null
[ $? -eq 1 ] || fail "run with --home in an empty home did not end with 1"
[ -f "$option_home/jestsift.ini" ] || fail "--home not used"
[ "$(ls "$env_home")" = "$before" ] || fail "--home run wrote into QUILLET_HOME"
[ "$(console_has "\"$option_home/jestsift.flt\" #-2!")" = 1 ] ||
  fail "the fallback name of filter.dat is not in the home: $(cat "$work/console")"

# A portable copy, also in a directory named bin, keeps to its own directory.
portable=$work/tools/bin
user_dir "$work/tools"
user_dir "$portable"
cp "$program" "$examples"/*.dat "$portable/"
own -R "$portable"
run "$portable/jestsift" "$samples/messages.txt" "$work/out/portable.txt" >/dev/null ||
  fail "portable run failed"
[ -f "$portable/jestsift.ini" ] || fail "the portable copy did not keep its settings beside it"
[ "$(console_has "Made the home")" = 0 ] || fail "the portable copy made a home"
cmp -s "$work/out/portable.txt" "$work/out/reference.txt" || fail "portable run cleaned differently"

# A home that cannot be written: one report, and the run's output all the
# same. filter.dat is missing, so that an error must go to the logs, and so
# is the settings file.
locked=$work/locked-home
user_dir "$locked"
cp "$samples"/*.dat "$locked/"
rm "$locked/filter.dat"
own -R "$locked"
chmod 555 "$locked"
run "$program" --home "$locked" "$samples/messages.txt" "$work/out/locked.txt" >/dev/null
status=$?
[ "$status" -eq 0 ] || fail "the run in a read-only home ended with $status"
[ -s "$work/out/locked.txt" ] || fail "the run in a read-only home wrote no output"
[ "$(console_has "Cannot write into the home $locked/ (")" = 1 ] ||
  fail "the read-only home was not reported once: $(cat "$work/console")"
[ "$(grep -c -E 'jestsift\.(log|err|ini)' "$work/console")" = 0 ] ||
  fail "files of the read-only home were reported one by one: $(cat "$work/console")"

# A $HOME that does not exist (the system users' /nonexistent) is never
# made: one line names it, and the run goes on without a home, and so
# without its rules: it filters what it can and ends with 1.
run HOME="$work/nonexistent/x" "$program" "$samples/messages.txt" "$work/out/no-home.txt" \
  >/dev/null
status=$?
[ "$status" -eq 1 ] || fail "the run without a home ended with $status: $(cat "$work/console")"
[ ! -e "$work/nonexistent" ] || fail "a missing HOME was made"
[ -s "$work/out/no-home.txt" ] || fail "the run without a home wrote no output"
[ "$(console_has "HOME names $work/nonexistent/x, which does not exist")" = 1 ] ||
  fail "the missing HOME was not named once: $(cat "$work/console")"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "installed program: all checks passed"
