#!/usr/bin/env bash
# Builds a release twice, in two folders of different names and depths, from the same
# sources and SOURCE_DATE_EPOCH, and checks that the two builds are the same bytes.
#   win32, win64: the Windows zip, its debug zip and their checksums, from this source tree.
#   release:      the source release (package_source), which must hold exactly the files
#                 git tracks, unpacked twice; then the Debian packages built in each.
# Usage: scripts/test-reproducible.sh [win32|win64|release]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-win32}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 1766534400)
export SOURCE_DATE_EPOCH
builds=("$work/a" "$work/elsewhere/b")

# The two builds' files of a pattern, compared byte for byte.
same() {
  local pattern=$1 first second
  first=$(compgen -G "${builds[0]}/$pattern" | sort)
  second=$(compgen -G "${builds[1]}/$pattern" | sort)
  [[ -n $first ]] || { echo "no $pattern was built" >&2; exit 1; }
  paste -d ' ' <(echo "$first") <(echo "$second") | while read -r x y; do
    if ! cmp -s "$x" "$y"; then
      echo "the two builds of $(basename "$x") differ" >&2
      exit 1
    fi
  done
}

if [[ $preset == release ]]; then
  # From a clone under a folder named build, as Debian's sbuild and pbuilder build.
  source=$PWD
  if git rev-parse --git-dir >/dev/null 2>&1; then
    source=$work/build/i18nres.git
    git clone -q "$PWD" "$source"
  fi
  (cd "$source" && cmake --preset release -B "$work/source-build" >/dev/null)
  cmake --build "$work/source-build" --target package_source >"$work/package_source.log" 2>&1 ||
    { cat "$work/package_source.log" >&2; exit 1; }
  [[ $(wc -l <"$work/package_source.log") -lt 100 ]] ||
    { echo "package_source printed $(wc -l <"$work/package_source.log") lines" >&2; exit 1; }
  version=$(sed -n 's/^project(i18nres VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  tarball=$work/source-build/i18nres-$version.tar.gz
  (cd "$work/source-build" && sha256sum --quiet -c "i18nres-$version-source.SHA256SUMS")
  if git rev-parse --git-dir >/dev/null 2>&1; then
    diff <(tar -tzf "$tarball" | grep -v '/$' | sed "s|^i18nres-$version/||" | sort) \
      <(git -C "$source" -c core.quotepath=off ls-files | sort) >&2 ||
      { echo "the source release does not hold exactly the files git tracks" >&2; exit 1; }
  fi
  # The two builds differ in umask, time zone and locale too, as reproducible-builds.org's do.
  settings=("077 UTC C.UTF-8" "022 Asia/Shanghai zh_CN.UTF-8")
  for i in 0 1; do
    build=${builds[$i]}
    read -r mask zone locale <<<"${settings[$i]}"
    mkdir -p "$build"
    tar -xzf "$tarball" -C "$build"
    (umask "$mask" && export TZ=$zone LC_ALL=$locale && cd "$build/i18nres-$version" &&
      cmake --preset release >/dev/null && cmake --build --preset release >/dev/null &&
      cd build/release && cpack >/dev/null)
    mv "$build/i18nres-$version"/build/release/*.*deb "$build"
  done
  same "*.deb"
  same "*.ddeb"
  echo "release: two builds from the source release in different folders, umasks, time zones and locales give the same .debs"
  exit 0
fi

for build in "${builds[@]}"; do
  cmake --preset "$preset" -B "$build" -DI18NRES_BUILD_TESTS=OFF -DI18NRES_BUILD_BENCH=OFF \
    >/dev/null
  cmake --build "$build" -j "$(nproc)" >/dev/null
  (cd "$build" && cpack -G ZIP >/dev/null)
done
zips=("${builds[0]}"/i18nres-*-"$preset".zip "${builds[1]}"/i18nres-*-"$preset".zip)
if ! cmp -s "${zips[0]}" "${zips[1]}"; then
  echo "the two builds of the $preset zip differ:" >&2
  mkdir "$work/x" "$work/y"
  (cd "$work/x" && unzip -q "${zips[0]}") && (cd "$work/y" && unzip -q "${zips[1]}")
  diff -rq "$work/x" "$work/y" >&2 || true
  exit 1
fi
# Every other artefact too: the debug zip and the checksums of both.
same "i18nres-*-$preset-debug.zip"
same "i18nres-*-$preset.SHA256SUMS"
echo "$preset: two builds in different folders give the same zips and checksums, $(sha256sum <"${zips[0]}" | cut -c1-16)"
