#!/usr/bin/env bash
# End-to-end: jestsift.exe under wine against the Linux build of the same
# sources. Each case runs both programs, each in a directory of its own that
# holds a copy of the program and the sample rule set, on the same input, and
# compares what they wrote byte for byte: the output, the settings of the
# first run and their backup, the console text, the log files (their time
# stamps aside) and the exit code. Console text and new log files are in
# the user's form on each host: UTF-8 with LF for the C locale on Linux,
# code page 866 with CR LF for a console whose code page is no UTF-8 one
# on Windows; the Linux side's are brought to the Windows form first.
#
#   wine_program_test.sh LINUX_JESTSIFT WINDOWS_JESTSIFT_EXE EXAMPLES_DIR WINE_RUNNER
#
# Exits 77 (skipped) when the Linux program or wine is missing.
set -uo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
examples=$(realpath "$3")
wine_run=$(realpath "$4")
if [ ! -x "$linux" ]; then
  echo "skipped: no Linux jestsift at $linux (build it first)"
  exit 77
fi
if ! command -v wine >/dev/null && [ ! -x /usr/lib/wine/wine64 ]; then
  echo "skipped: wine is not installed"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The worked example of the README: a message as the mail reader saved it.
printf '\f\r\n= FIDONET.HELP ===================================================\r\n From : Michael Brown                       1:123/45\r\n To   : All\r\n Subj : Looking for old nodelists\r\n==================================================================\r\nHello, All!\r\n\r\nDoes anybody still keep the regional nodelists of 1996?\r\n\r\n\r\nWith best regards,\r\nMichael Brown\r\n\r\nP.S. Thanks in advance to everybody who answers.\r\n--- Quillet Mail 1.2\r\n * Origin: Brown Bear BBS (1:123/45)\r\n' >"$work/worked.txt"

# prepare SIDE: a program directory with the program and the rule set.
prepare() {
  local dir=$work/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$examples"/*.dat "$dir/"
  if [ "$1" = linux ]; then cp "$linux" "$dir/jestsift"; else cp "$windows" "$dir/jestsift.exe"; fi
}

# run SIDE ARGS...: runs the program in its directory, no standard input.
run() {
  local side=$1
  shift
  local dir=$work/$side
  if [ "$side" = linux ]; then
    (cd "$dir" && LC_ALL=C ./jestsift "$@" </dev/null >stdout.txt 2>stderr.txt)
  else
    (cd "$dir" && "$wine_run" ./jestsift.exe "$@" </dev/null >stdout.txt 2>stderr.txt)
  fi
  echo $? >"$dir/exit_code"
}

# compare CASE FILE...: the files of both sides must be equal.
compare() {
  local name=$1
  shift
  local file before=$failures
  for file in exit_code stdout.txt stderr.txt "$@"; do
    local a=$work/linux/$file b=$work/windows/$file
    if [ ! -e "$a" ] && [ ! -e "$b" ]; then continue; fi
    case $file in
      stderr.txt | *.log | *.err)
        if [ -e "$a" ]; then
          iconv -f UTF-8 -t CP866 "$a" | sed 's/$/\r/' >"$a.windows"
          a=$a.windows
        fi
        ;;
    esac
    case $file in
      *.log | *.err)
        # Records begin with their time stamp.
        sed -E 's/^[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}/TIME/' "$a" >"$a.masked" 2>/dev/null
        sed -E 's/^[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}/TIME/' "$b" >"$b.masked" 2>/dev/null
        a=$a.masked b=$b.masked
        ;;
    esac
    if ! cmp -s "$a" "$b"; then
      echo "FAIL $name: $file differs"
      diff <(od -c "$a" 2>&1) <(od -c "$b" 2>&1) | head -8
      failures=$((failures + 1))
    fi
  done
  if [ "$failures" -eq "$before" ]; then echo "ok   $name"; fi
}

for side in linux windows; do prepare $side; done

# The sample messages, on the first run (settings made) and on a second one
# (output appended to, settings written back with their backup).
for side in linux windows; do run $side "$examples/messages.txt" cleaned.txt; done
compare "sample messages, first run" cleaned.txt jestsift.ini
for side in linux windows; do run $side "$examples/messages.txt" cleaned.txt; done
compare "sample messages, second run" cleaned.txt jestsift.ini jestsift.~in

# The worked example; both sides must also keep what the README says.
for side in linux windows; do run $side "$work/worked.txt" worked-out.txt; done
compare "worked example" worked-out.txt
for kept in "Does anybody still keep the regional nodelists of 1996?" \
  "P.S. Thanks in advance to everybody who answers."; do
  if ! grep -q -F "$kept" "$work/windows/worked-out.txt"; then
    echo "FAIL worked example: \"$kept\" is missing"
    failures=$((failures + 1))
  fi
done
if grep -q -F "Hello, All!" "$work/windows/worked-out.txt"; then
  echo "FAIL worked example: the greeting stayed"
  failures=$((failures + 1))
fi

# A missing input: the run reports it, logs it and ends with 1.
for side in linux windows; do run $side missing.txt out-missing.txt; done
compare "missing input" out-missing.txt jestsift.log jestsift.err
if [ "$(cat "$work/windows/exit_code")" != 1 ]; then
  echo "FAIL missing input: exit code $(cat "$work/windows/exit_code"), not 1"
  failures=$((failures + 1))
fi

# A full disk: the output is the full device of the host (wine hands the
# device's ENOSPC to the program as a full disk).
for side in linux windows; do run $side "$examples/messages.txt" /dev/full; done
compare "full disk" jestsift.log jestsift.err
if ! grep -q -F "Result=-101" "$work/windows/stderr.txt"; then
  echo "FAIL full disk: no Result=-101"
  failures=$((failures + 1))
fi

# The home: beside the program when its folder holds the rules (the sides
# above); a lone copy, whose folder holds none and whose user's application
# data holds none either, keeps its home beside itself and says where it
# looked.
"$wine_run" "$work/windows/jestsift.exe" --version >"$work/home-beside.txt" 2>/dev/null
if ! grep -a -q -E "^Home: .* \(the program's own directory\)" "$work/home-beside.txt"; then
  echo "FAIL home: a folder with the rules is not the home: $(grep -a '^Home:' "$work/home-beside.txt")"
  failures=$((failures + 1))
fi
mkdir -p "$work/alone"
cp "$windows" "$work/alone/jestsift.exe"
(cd "$work/alone" && "$wine_run" ./jestsift.exe --version >home.txt 2>/dev/null &&
  "$wine_run" ./jestsift.exe "$examples/messages.txt" cleaned.txt </dev/null >/dev/null 2>console.txt)
if ! grep -a -q -E "^Home: .*alone/ \(the program's own directory, as neither it nor [A-Za-z]:/.*/Quillet/ holds rules\)" \
  "$work/alone/home.txt"; then
  echo "FAIL home: a lone copy's home is not its own folder: $(grep -a '^Home:' "$work/alone/home.txt")"
  failures=$((failures + 1))
elif ! grep -a -q "No rule files beside the program or in " "$work/alone/console.txt" ||
  [ ! -s "$work/alone/cleaned.txt" ]; then
  echo "FAIL home: the lone copy did not say where it looked, or wrote no output"
  failures=$((failures + 1))
else
  echo "ok   home beside the rules, else beside a lone copy that says where it looked"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures difference(s) between jestsift.exe under wine and the Linux build"
  exit 1
fi
echo "jestsift.exe under wine wrote the same bytes as the Linux build"
