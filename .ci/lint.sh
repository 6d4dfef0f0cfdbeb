#!/usr/bin/env bash
# Checks that CI makes beside the build: formatting, that only platform/
# includes operating-system headers, and that every include keeps the order
# of the layers (.ci/layers.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
sources=$(git ls-files '*.h' '*.cpp')

if command -v clang-format >/dev/null; then
  if ! clang-format --dry-run -Werror $sources; then
    echo "lint: files are not formatted with clang-format" >&2
    status=1
  fi
fi

os_headers='#include <(unistd\.h|langinfo\.h|termios\.h|signal\.h|fcntl\.h|dirent\.h|dlfcn\.h|link\.h|elf\.h|execinfo\.h|ucontext\.h|pwd\.h|poll\.h|sys/[a-z_]+\.h)>'
offenders=$(git ls-files '*.h' '*.cpp' | grep -v -E '^(platform|testing)/' | xargs grep -l -E "$os_headers" || true)
if [ -n "$offenders" ]; then
  echo "lint: only platform/ may include operating-system headers:" >&2
  echo "$offenders" >&2
  status=1
fi
if ! git ls-files '*.h' '*.cpp' | .ci/layers.sh >&2; then
  echo "lint: includes against the order of the layers (ARCHITECTURE.md, .ci/layers.sh)" >&2
  status=1
fi
exit $status
