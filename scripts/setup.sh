#!/usr/bin/env bash
# Installs what building and testing i18nres needs on Debian 12, as root (or with sudo).
# Usage: scripts/setup.sh [native|all]   (all adds the MinGW-w64 cross compilers, Wine,
# clang-cl and lld-link, Mono with NuGet, Free Pascal, lintian, and Xvfb with a CJK font)
set -euo pipefail

want=(cmake g++ make pkg-config libgtest-dev googletest libbenchmark-dev libcli11-dev
      nlohmann-json3-dev gettext valgrind clang libclang-rt-14-dev help2man python3
      unicode-cldr-core)
if [[ "${1:-native}" == all ]]; then
  want+=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-win32
         g++-mingw-w64-x86-64-win32 wine wine32:i386 wine64
         clang-tools-14 lld mono-mcs mono-runtime nuget fpc lintian dpkg-dev locales xvfb xauth
         fontconfig fonts-wqy-zenhei)
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

missing=()
for package in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
command -v npm >/dev/null || missing+=(npm)

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [[ " ${missing[*]} " == *":i386 "* ]]; then "${sudo[@]}" dpkg --add-architecture i386; fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
    "${missing[@]}" >/dev/null
fi

# Wine takes the ANSI code page from the locale, and can name files beyond ASCII only
# under a locale that the C library has: the tests run under code pages 936, 950 and 1252.
if [[ "${1:-native}" == all ]]; then
  for locale in zh_CN zh_TW en_US; do
    locale -a | grep -qx "$locale.utf8" || "${sudo[@]}" localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
  done
fi
