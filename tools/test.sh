#!/usr/bin/env bash
# Builds everything and runs every test under Wine (with an Xvfb of its own
# when there is no display). Extra arguments go to ctest, e.g. -L headless.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$top/tools/check-format.sh"
quillmere_build

quillmere_own_display
quillmere_wine_desktop
export QUILLMERE_TEST_OUT=${QUILLMERE_TEST_OUT:-$build/test-output}
mkdir -p "$QUILLMERE_TEST_OUT"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@" </dev/null
