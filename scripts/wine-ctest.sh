#!/usr/bin/env bash
# Runs a Windows test suite (win32, the default, or win64) under Wine, with a Wine server
# of its own started before ctest (so that Wine's background services do not hold ctest's
# pipes open) and stopped after it. Usage: scripts/wine-ctest.sh [win32|win64] [ctest arguments]
set -uo pipefail
cd "$(dirname "$0")/.." || exit
preset=win32
if [[ "${1:-}" == win32 || "${1:-}" == win64 ]]; then
  preset=$1
  shift
fi
export WINEPREFIX="$PWD/build/$preset/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="${HOME:-$PWD/build/$preset}"
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
# A test that fails is run once more: Wine now and then fails to start a program at all
# ("ShellExecuteEx failed: internal error", seen once in a whole run, passing when run
# again), which is no fault of the program. A test that fails twice fails.
ctest --preset "$preset" --repeat until-pass:2 "$@"
status=$?
wineserver -k </dev/null >/dev/null 2>&1
exit $status
