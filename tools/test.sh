#!/usr/bin/env bash
# Builds everything and runs every test under Wine. Headless tests share the
# build tree's Wine prefix; window tests run in lanes, each with an Xvfb, a
# Wine prefix and a desktop of its own (QUILLMERE_TEST_LANES, by default one
# per core). Extra arguments go to ctest, e.g. -L headless.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$top/tools/check-format.sh"
quillmere_build

lanes=${QUILLMERE_TEST_LANES:-$(nproc)}
quillmere_own_display
quillmere_wine_prefix
quillmere_test_lanes "$lanes"
quillmere_wine_desktop
export QUILLMERE_TEST_OUT=${QUILLMERE_TEST_OUT:-$build/test-output}
mkdir -p "$QUILLMERE_TEST_OUT"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --resource-spec-file "$build/lanes/lanes.json" "$@" </dev/null
