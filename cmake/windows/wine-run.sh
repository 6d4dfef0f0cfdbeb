#!/bin/sh
# Runs a Windows program under wine, quietly and without a display: the
# prefix lies in the build directory ($QUILLET_WINEPREFIX, made on first
# use), wine's own messages are off, and no dialog for missing add-ons
# (Mono, Gecko) is offered. Used as the test emulator of the Windows build.
set -e
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=${QUILLET_WINEPREFIX:-${TMPDIR:-/tmp}/quillet-wine-$(id -u)}
fi
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
if [ -x /usr/lib/wine/wine64 ]; then
  exec /usr/lib/wine/wine64 "$@"
fi
exec wine "$@"
