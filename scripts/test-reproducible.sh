#!/usr/bin/env bash
# Builds a Windows zip twice, in two folders of different names and depths, from the same
# sources and SOURCE_DATE_EPOCH, and checks that the two zips are the same bytes.
# Usage: scripts/test-reproducible.sh [win32|win64]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-win32}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 1766534400)
export SOURCE_DATE_EPOCH
for build in "$work/a" "$work/elsewhere/b"; do
  cmake --preset "$preset" -B "$build" -DI18NRES_BUILD_TESTS=OFF -DI18NRES_BUILD_BENCH=OFF \
    >/dev/null
  cmake --build "$build" -j "$(nproc)" >/dev/null
  (cd "$build" && cpack -G ZIP >/dev/null)
done
zips=("$work"/a/i18nres-*-"$preset".zip "$work"/elsewhere/b/i18nres-*-"$preset".zip)
if ! cmp -s "${zips[0]}" "${zips[1]}"; then
  echo "the two builds of the $preset zip differ:" >&2
  mkdir "$work/x" "$work/y"
  (cd "$work/x" && unzip -q "${zips[0]}") && (cd "$work/y" && unzip -q "${zips[1]}")
  diff -rq "$work/x" "$work/y" >&2 || true
  exit 1
fi
echo "$preset: two builds in different folders give the same zip, $(sha256sum <"${zips[0]}" | cut -c1-16)"
