#!/usr/bin/env bash
# Runs clang-tidy, with the root .clang-tidy, over the library's and the checker's sources
# for Linux; exits 1 on any finding. It reads build/native/compile_commands.json, which
# `cmake --preset native` writes.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -f build/native/compile_commands.json ]] || cmake --preset native >/dev/null
mapfile -t files < <(git ls-files 'src/*.cpp' 'tools/*.cpp' | grep -v -e win32 -e dllmain)
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build/native --quiet
