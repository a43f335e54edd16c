#!/usr/bin/env bash
# Sets everything up and runs every test suite: native (bundled and system iconv),
# sanitized, valgrind, and the 32-bit Windows DLL under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh all

suite() {
  echo "== $1"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" >/dev/null
  ctest --preset "$1"
}

suite native
suite native-system-iconv
suite sanitize

echo "== valgrind memcheck over the C host"
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=all -q \
  build/native/c_host tests/fixtures/res

echo "== win32: the DLL, cross-built, tested under Wine"
cmake --preset win32 >/dev/null
cmake --build --preset win32 >/dev/null
scripts/wine-ctest.sh
