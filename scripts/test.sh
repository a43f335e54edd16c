#!/usr/bin/env bash
# Sets everything up and runs every test suite: native (bundled and system iconv),
# sanitized (ASan+UBSan, TSan), valgrind, the Debian packages, the 32-bit and 64-bit
# Windows DLLs under Wine, and the zips' reproducibility.
set -euo pipefail
cd "$(dirname "$0")/.."
# The presets leave parallelism to the environment; by default every core of this machine.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
scripts/setup.sh all
# Debian's real translations, for the suites that check every text the library hands out.
scripts/real-texts.sh build/real-texts

suite() {
  echo "== $1"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" >/dev/null
  ctest --preset "$1"
}

suite native
suite native-system-iconv
suite sanitize   # AddressSanitizer and UndefinedBehaviorSanitizer, fuzz replays included
suite tsan       # the concurrent lookups under ThreadSanitizer

echo "== valgrind memcheck over the hosts that use the C API"
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=all -q \
  build/native/c_host tests/fixtures/res
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect -q \
  build/native/api_tests >/dev/null
echo "valgrind: no error, no leak"

echo "== Debian packages: lintian, installed with apt-get, used, purged"
scripts/test-packages.sh

for preset in win32 win64; do
  echo "== $preset: the DLL, cross-built, tested under Wine (the zip and its MSVC host included)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" >/dev/null
  scripts/wine-ctest.sh "$preset"
  # Its Wine prefix takes over a gigabyte and is made again when next needed.
  rm -rf "build/$preset/wineprefix"
done
for preset in win32 win64; do
  echo "== $preset: the zip, built twice in different folders, is the same bytes"
  scripts/test-reproducible.sh "$preset"
done
echo "== the source release, and the Debian packages built twice from it in different folders"
scripts/test-reproducible.sh release
