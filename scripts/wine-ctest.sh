#!/usr/bin/env bash
# Runs the win32 test suite under Wine, with a Wine server of its own started before
# ctest (so that Wine's background services do not hold ctest's pipes open) and stopped
# after it. Usage: scripts/wine-ctest.sh [ctest arguments]
set -uo pipefail
cd "$(dirname "$0")/.." || exit
export WINEPREFIX="$PWD/build/win32/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="${HOME:-$PWD/build/win32}"
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
ctest --preset win32 "$@"
status=$?
wineserver -k </dev/null >/dev/null 2>&1
exit $status
