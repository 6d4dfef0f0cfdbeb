#!/usr/bin/env bash
# The include-direction check on a small tree of made-up layers (low < mid
# < high): it passes a tree that keeps the order and names each include
# that breaks it with its file and line.
set -euo pipefail
check=$(cd "$(dirname "$0")" && pwd)/layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QUILLET_LAYERS="low mid high"

put() {
  mkdir -p "$(dirname "$1")"
  printf '%s\n' "${@:2}" >"$1"
}

# A tree in order: downward includes, tests with the test support, the
# folders above all layers over everything, system headers.
put low/clock.h '#include <ctime>' '#include <sys/time.h>'
put mid/text.cpp '#include "mid/text.h"' '#include "low/clock.h"'
put mid/list_test.cpp '#include "testing/temp_dir.h"' '#include "mid/text.h"'
put high/main_test_fixture.h '#include "testing/program_runner.h"' '#include "low/clock.h"'
put testing/runner.cpp '#include "high/main.h"' '#include "testing/temp_dir.h"'
put fuzz/reader_fuzzer.cpp '#include "testing/fake_terminal.h"' '#include "fuzz/files.h"'
put tools/map_writer.cpp '#include "mid/text.h"'
ls -d */* | "$check" >out.txt || { cat out.txt; echo "FAIL: a tree in order was refused"; exit 1; }

# Every way to break it.
put mid/cache.cpp '#include "mid/cache.h"' '' '  #  include "high/messenger.h"'
put low/log.cpp '#include "testing/temp_dir.h"' '#include "log.h"' '#include <mid/list.h>'
put high/rules.cpp '#include <vector>' '#include "bench/load.h"' '#include "text/cp866.h"'
put fuzz/batch_fuzzer.cpp '#include "bench/data.h"'
put text/cp866.cpp '#include "low/clock.h"'
status=0
ls -d */* | "$check" >out.txt || status=$?
expected='fuzz/batch_fuzzer.cpp:1: fuzz/ may not include bench/data.h (only the layers, testing/ and fuzz/)
high/rules.cpp:2: high/ may not include bench/load.h (bench/ is above high/)
high/rules.cpp:3: the folder of "text/cp866.h" is no layer (cmake/Layers.cmake)
low/log.cpp:1: low/ may not include testing/temp_dir.h (test support, for tests only)
low/log.cpp:2: "log.h" does not name its folder ("folder/file.h")
low/log.cpp:3: low/ may not include mid/list.h (mid/ is above low/)
mid/cache.cpp:3: mid/ may not include high/messenger.h (high/ is above mid/)
text/cp866.cpp:1: the folder "text" is no layer (cmake/Layers.cmake)'
[ "$status" -eq 1 ] || { echo "FAIL: exit code $status for a tree out of order"; exit 1; }
if [ "$(cat out.txt)" != "$expected" ]; then
  echo "FAIL: the check named"
  cat out.txt
  echo "instead of"
  echo "$expected"
  exit 1
fi

# Without a list of its own it takes the build's, which has no mid/.
unset QUILLET_LAYERS
status=0
ls -d mid/text.cpp | "$check" >out.txt || status=$?
[ "$status" -eq 1 ] && grep -q -F 'mid/text.cpp:1: the folder "mid" is no layer' out.txt ||
  { cat out.txt; echo "FAIL: the build's list of layers was not used"; exit 1; }
echo "ok: the include-direction check"
