#!/usr/bin/env bash
# Builds everything and runs every test under Wine. Headless tests share the
# build tree's Wine prefix; window tests run in lanes, each with an Xvfb, a
# Wine prefix and a desktop of its own (QUILLMERE_TEST_LANES, by default one
# per core). Extra arguments go to ctest, e.g. -L headless.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$top/tools/check-format.sh"
quillmere_build
# The window tests run some cases under a window manager too.
if ! command -v openbox >/dev/null; then
  echo "[setup] installing openbox" >&2
  apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends openbox >&2
fi

lanes=${QUILLMERE_TEST_LANES:-$(nproc)}
quillmere_own_display
quillmere_wine_prefix
quillmere_test_lanes "$lanes"
quillmere_wine_desktop
export QUILLMERE_TEST_OUT=${QUILLMERE_TEST_OUT:-$build/test-output}
mkdir -p "$QUILLMERE_TEST_OUT"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --resource-spec-file "$build/lanes/lanes.json" "$@" </dev/null
