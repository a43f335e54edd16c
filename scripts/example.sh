#!/usr/bin/env bash
# Sets everything up, builds the library, and runs the example host on examples/res.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh native
cmake --preset native >/dev/null
cmake --build --preset native --target example_host >/dev/null
build/native/example_host examples/res
