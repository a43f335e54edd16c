#!/usr/bin/env bash
# Benchmarks the Windows DLLs under Wine, each in one process beside the floors compiled
# into the host (bench/dll_bench.cpp): the whole hit, the lookup part of a hit, the miss
# and the load, each against its floor. Needs what `scripts/setup.sh all` installs.
# Usage: scripts/bench-dll.sh [-j N] [win32|win64 ...]   (both by default; N jobs build
#        them, 2 unless said, so that a shared machine keeps its other cores)
#        I18NRES_BENCH_SIZES=04 picks sizes, I18NRES_BENCH_ROUNDS=15 the rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=2
if [[ "${1:-}" == -j ]]; then
  jobs=${2:?-j needs a number}
  shift 2
elif [[ "${1:-}" == -j* ]]; then
  jobs=${1#-j}
  shift
fi
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "bench-dll.sh: -j takes a number, not '$jobs'" >&2; exit 2; }
presets=("$@")
if [[ ${#presets[@]} -eq 0 ]]; then presets=(win32 win64); fi
for preset in "${presets[@]}"; do
  build="build/$preset-bench"
  cmake --preset "$preset" -B "$build" -DI18NRES_BUILD_BENCH=ON -DI18NRES_BUILD_TESTS=OFF \
    -DI18NRES_BUILD_TOOLS=OFF >/dev/null
  cmake --build "$build" --target i18nres_dll_bench -j "$jobs" >/dev/null
  # The host, the DLL and libiconv in one folder, as a host ships them, and the C API
  # floor's DLL beside them.
  run="$build/run"
  rm -rf "$run"
  mkdir -p "$run"
  cp "$build/i18nres_dll_bench.exe" "$build/i18nres.dll" "$build/libiconv-2.dll" \
    "$build/libi18nres_capi_floor.dll" "$run/"
  export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  wine wineboot </dev/null >/dev/null 2>&1
  echo "== $preset"
  status=0
  (cd "$run" && wine ./i18nres_dll_bench.exe) || status=$?
  wineserver -k </dev/null >/dev/null 2>&1 || true
  if [[ $status -ne 0 ]]; then exit "$status"; fi
done
