#!/usr/bin/env bash
# Builds the Debian packages, checks them with lintian, and uses them as a user would:
# installs them with apt-get, builds a C host with pkg-config, runs the checker from PATH,
# then purges them so that the machine is left as it was. Run as root (or with sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
packages=(i18nres-dbgsym libi18nres1-dbgsym i18nres libi18nres-dev libi18nres1)

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
rm -f build/release/*.deb build/release/*.ddeb build/release/*.SHA256SUMS
cmake --build --preset release --target package >/dev/null
debs=(build/release/*.deb)
ddebs=(build/release/*.ddeb)
version=$(sed -n 's/^project(i18nres VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
sums=i18nres-$version-debian-$(dpkg --print-architecture).SHA256SUMS
(cd build/release && sha256sum --quiet -c "$sums")
[[ $(wc -l <"build/release/$sums") -eq $((${#debs[@]} + ${#ddebs[@]})) ]] ||
  { echo "$sums lacks a package" >&2; exit 1; }
# One set of flags, dpkg-buildflags' own: -O2, and no -O3 of the Release build type after it.
! grep -q -e ' -O3 ' build/release/compile_commands.json ||
  { echo "the release build compiles with -O3 after dpkg-buildflags' -O2" >&2; exit 1; }
# Debian's modes in every package, whatever the umask of the build; one compression.
for package in "${debs[@]}" "${ddebs[@]}"; do
  odd=$(dpkg-deb -c "$package" | awk '$1 != "drwxr-xr-x" && $1 != "-rw-r--r--" &&
    $1 != "-rwxr-xr-x" && $1 != "lrwxrwxrwx" || ($1 == "-rwxr-xr-x" && $6 ~ /\.debug$/)')
  [[ -z $odd ]] || { echo "$package has modes Debian's tools would not leave:" >&2; echo "$odd" >&2; exit 1; }
  ar t "$package" | grep -qx 'data.tar.xz' || { echo "$package is not compressed with xz" >&2; exit 1; }
done
# No error, and no warning but those docs/linux.md names.
lintian --fail-on error "${debs[@]}" "${ddebs[@]}" | tee build/release/lintian.txt
warned=$(sed -n 's/^W: [^:]*: \([a-z0-9-]*\).*/\1/p' build/release/lintian.txt | sort -u)
# shellcheck disable=SC2016 # the backquotes are Markdown's, not the shell's
documented=$(sed -n 's/^gives is `\([a-z0-9-]*\)`.*/\1/p' docs/linux.md | sort -u)
[[ $warned == "$documented" ]] ||
  { echo "lintian warns of [$warned]; docs/linux.md names [$documented]" >&2; exit 1; }
purge() { DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y -qq "${packages[@]}" >/dev/null; }
work=$(mktemp -d)
trap 'purge; rm -rf "$work"' EXIT
# The symbols file names exactly the library's exports, each with the release that added it.
dpkg-deb -x build/release/libi18nres1_*.deb "$work/runtime"
dpkg-deb --ctrl-tarfile build/release/libi18nres1_*.deb | tar -xO ./symbols >"$work/symbols-file"
awk 'NR > 1 && $1 != "*" { sub(/@.*/, "", $1); print $1 }' "$work/symbols-file" | sort >"$work/symbols"
# Each row of the table of exports, with its release.
mapfile -t rows < <(awk -F' [|] ' '/^[0-9]/ { print " " $2 "@Base " $4 }' src/exports.txt)
for line in "* Build-Depends-Package: libi18nres-dev" "${rows[@]}"; do
  grep -qxF "$line" "$work/symbols-file" || { echo "the symbols file lacks '$line'" >&2; exit 1; }
done
nm -D --defined-only "$work"/runtime/usr/lib/*/libi18nres.so.1 | awk '{ print $3 }' | sort >"$work/exports"
diff -u "$work/exports" "$work/symbols" || { echo "the symbols file does not name the exports" >&2; exit 1; }
# Each package's copyright covers what it holds; the changelog comes from CHANGELOG.md.
dpkg-deb -x build/release/i18nres_*.deb "$work/tools"
for stanza in "CLI11 (libcli11-dev)" "nlohmann-json (nlohmann-json3-dev)" "License: BSD-3-clause" \
              "License: Expat-nlohmann-json"; do
  grep -qF "$stanza" "$work/tools/usr/share/doc/i18nres/copyright" ||
    { echo "the i18nres package's copyright lacks $stanza" >&2; exit 1; }
done
# What the manual page's SEE ALSO names is there.
for document in README.md docs/checker.md docs/translators.md; do
  [[ -f "$work/tools/usr/share/doc/i18nres/$document" ]] ||
    { echo "the i18nres package lacks $document, which its manual page names" >&2; exit 1; }
done
# DEP-5: Files patterns are relative to the source tree.
! grep -q "^Files: /" "$work"/*/usr/share/doc/*/copyright ||
  { echo "a copyright file names Files by an absolute path" >&2; exit 1; }
# One changelog entry per release (an [Unreleased] section gives none), dated from its heading.
zcat "$work/runtime/usr/share/doc/libi18nres1/changelog.gz" >"$work/changelog"
[[ $(dpkg-parsechangelog -l "$work/changelog" --format rfc822 --all | grep -c "^Version: ") -eq \
   $(grep -c '^## \[[0-9]' CHANGELOG.md) ]] || { echo "the Debian changelog lacks a release" >&2; exit 1; }
[[ $(dpkg-parsechangelog -l "$work/changelog" -S Date) == *" $(sed -n 's/^## \[[0-9.]*\] - //p' CHANGELOG.md |
   head -1 | { IFS=- read -r y m d; date -u -d "$y-$m-$d" '+%d %b %Y'; })"* ]] ||
  { echo "the Debian changelog's date is not the release's" >&2; exit 1; }
for package in libi18nres1 libi18nres-dev libi18nres1-dbgsym; do
  file=$(compgen -G "build/release/${package}_*.*deb")
  [[ $(dpkg-deb -f "$file" Multi-Arch) == same ]] || { echo "$package is not Multi-Arch: same" >&2; exit 1; }
done
zgrep -q setI18nResEncoding "$work/runtime/usr/share/doc/libi18nres1/changelog.gz" ||
  { echo "the Debian changelog does not tell CHANGELOG.md's changes" >&2; exit 1; }
# The library and the checker are stripped, and their -dbgsym packages hold the debugging
# symbols under the build IDs that gdb looks them up by.
dpkg-deb -x build/release/libi18nres1-dbgsym_*.ddeb "$work/runtime-dbgsym"
dpkg-deb -x build/release/i18nres-dbgsym_*.ddeb "$work/tools-dbgsym"
for binary in "$work"/runtime/usr/lib/*/libi18nres.so.1.*.* "$work"/tools/usr/bin/i18nres; do
  package=${binary#"$work"/}
  package=${package%%/*}
  [[ $(file "$binary") == *', stripped' ]] || { echo "$binary is not stripped" >&2; exit 1; }
  id=$(readelf -n "$binary" 2>/dev/null | sed -n 's/.*Build ID: //p')
  debug="$work/$package-dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  [[ $(readelf -S "$debug") == *debug_info* ]] || { echo "no debugging symbols for $binary" >&2; exit 1; }
done
# A package built against the library takes any later release of the same ABI.
shlibs=$(dpkg-deb --ctrl-tarfile build/release/libi18nres1_*.deb | tar -xO ./shlibs)
if [[ "$shlibs" != *"(>= "* ]]; then
  echo "the shlibs file pins dependents to one release: $shlibs" >&2
  exit 1
fi

# The runtime package alone: a C# host binds to it by the documented name.
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq ./build/release/libi18nres1_*.deb \
  >/dev/null
if command -v mcs >/dev/null && command -v mono >/dev/null; then
  cmake -DSOURCE="$PWD" -DWORK="$work/csharp" -DMCS="$(command -v mcs)" -DMONO="$(command -v mono)" \
    -P tests/bindings/run_bindings.cmake
fi
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${debs[@]/#/./}" >/dev/null
# The debugging symbols install beside them, and dpkg --verify sees a changed .debug file.
"${sudo[@]}" dpkg -i "${ddebs[@]}" >/dev/null
[[ -z $(dpkg --verify libi18nres1-dbgsym i18nres-dbgsym) ]] ||
  { echo "dpkg --verify finds the -dbgsym packages changed" >&2; exit 1; }
debug=$(dpkg -L libi18nres1-dbgsym | grep '\.debug$')
"${sudo[@]}" sh -c "printf x >>'$debug'"
[[ $(dpkg --verify libi18nres1-dbgsym) == *"$debug"* ]] ||
  { echo "dpkg --verify misses a changed $debug" >&2; exit 1; }

read -ra flags <<<"$(pkg-config --cflags --libs i18nres)"
# Plain paths, so that pkg-config leaves out the system's own folders.
[[ "${flags[*]}" == "-li18nres" ]] || { echo "pkg-config gives ${flags[*]}, not -li18nres" >&2; exit 1; }
cc tests/consumer/consumer.c "${flags[@]}" -o "$work/consumer"
"$work/consumer" tests/fixtures/res
printf '#include <i18nres/i18nres.hpp>\nint main() { i18nres::loadDirectory("tests/fixtures/res");\n  return i18nres::get("en", "title") == "Save as" ? 0 : 1; }\n' > "$work/host.cpp"
c++ -std=c++17 "$work/host.cpp" "${flags[@]}" -o "$work/cpp_host"
"$work/cpp_host"
# Every artefact says the one version, project()'s in CMakeLists.txt.
for package in "${packages[@]}"; do
  [[ $(dpkg-query -W -f='${Version}' "$package") == "$version" ]] ||
    { echo "$package is not version $version" >&2; exit 1; }
done
[[ $(i18nres --version) == "i18nres $version" ]] || { echo "--version is not $version" >&2; exit 1; }
[[ $(pkg-config --modversion i18nres) == "$version" ]] || { echo "i18nres.pc is not $version" >&2; exit 1; }
compgen -G "/usr/lib/*/libi18nres.so.$version" >/dev/null ||
  { echo "no libi18nres.so.$version" >&2; exit 1; }
printf 'cmake_minimum_required(VERSION 3.25)\nproject(v C)\nfind_package(i18nres %s EXACT REQUIRED)\n' \
  "$version" >"$work/CMakeLists.txt"
cmake -S "$work" -B "$work/cmake-build" >/dev/null || { echo "find_package(i18nres $version EXACT) fails" >&2; exit 1; }
[[ -f /usr/share/man/man1/i18nres.1.gz ]] || { echo "the i18nres package has no manual page" >&2; exit 1; }
i18nres check examples/res >/dev/null
echo "Debian packages: lintian clean of errors; installed, used and purged"
