#!/usr/bin/env bash
# The include direction: each folder of the program is a layer and includes
# only its own headers and those of the layers below it. Reads the names of
# the source files to check (relative to the source root) from standard
# input, one a line, and names every include that breaks the order with its
# file and line. Exit code 0 when there is none, 1 otherwise, 2 without
# the list of layers.
#   git ls-files '*.h' '*.cpp' | .ci/layers.sh
#   .ci/layers.sh --list      prints the layers, lowest first
set -euo pipefail

# The layers, lowest first: the list that the build also takes them from
# (cmake/Layers.cmake; QUILLET_LAYERS in the environment replaces it). A
# folder that is not in the list is reported, so a new layer goes there.
root=$(cd "$(dirname "$0")/.." && pwd)
layers=${QUILLET_LAYERS:-$(sed -n 's/^set(QUILLET_LAYERS \(.*\))$/\1/p' "$root/cmake/Layers.cmake")}
if [ -z "$layers" ]; then
  echo "layers.sh: no list of layers in $root/cmake/Layers.cmake" >&2
  exit 2
fi
if [ "${1:-}" = --list ]; then
  echo "$layers"
  exit 0
fi
# Above every layer: test support, benchmarks, fuzz targets and build-time
# tools. Each may include every layer, testing/ and its own folder.
tops="testing bench fuzz tools"

status=0
xargs -r -d '\n' awk -v layers="$layers" -v tops="$tops" '
BEGIN {
  count = split(layers, names, " ")
  for (i = 1; i <= count; ++i) rank[names[i]] = i
  split(tops, names, " ")
  for (i in names) top[names[i]] = 1
  found = 0
}
function report(message) {
  printf "%s:%d: %s\n", FILENAME, FNR, message
  found = 1
}
FNR == 1 {
  from = FILENAME
  if (index(from, "/") == 0) from = "" ; else sub(/\/.*/, "", from)
  # Tests and their fixtures are built into the test binary, not into
  # the library of their folder: they may use the test support as well.
  test_code = FILENAME ~ /_test\.cpp$|_test_fixture\.(h|cpp)$/
  known = (from in rank) || (from in top)
  if (!known) report("the folder \"" from "\" is no layer (cmake/Layers.cmake)")
}
/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
  if (!known) next
  line = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
  quoted = substr(line, 1, 1) == "\""
  header = substr(line, 2)
  sub(/[">].*/, "", header)
  to = header
  if (index(to, "/") == 0) to = ""; else sub(/\/.*/, "", to)
  if (!(to in rank) && !(to in top)) {
    # <vector>, <sys/stat.h>: not ours. A quoted include is ours and names
    # its folder from the source root.
    if (!quoted) next
    if (to == "") report("\"" header "\" does not name its folder (\"folder/file.h\")")
    else report("the folder of \"" header "\" is no layer (cmake/Layers.cmake)")
    next
  }
  if (from in top) {
    if ((to in top) && to != from && to != "testing") {
      report(from "/ may not include " header " (only the layers, testing/ and " from "/)")
    }
    next
  }
  if (to == "testing") {
    if (!test_code) report(from "/ may not include " header " (test support, for tests only)")
    next
  }
  if ((to in top) || rank[to] > rank[from]) {
    report(from "/ may not include " header " (" to "/ is above " from "/)")
  }
}
END { exit found }
' || status=1
exit $status
