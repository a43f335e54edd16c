#!/usr/bin/env bash
# Sets everything up, builds the checker, checks the example resources, and shows one text
# the way a host would receive it (rendered in UTF-8 for this terminal).
set -euo pipefail
cd "$(dirname "$0")/.."
# The presets leave parallelism to the environment; by default every core of this machine.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
scripts/setup.sh native
cmake --preset native >/dev/null
cmake --build --preset native --target i18nres_cli example_host >/dev/null
build/native/i18nres check examples/res
build/native/i18nres get --utf8 examples/res zh_CN dialog.unsaved.message
