#!/usr/bin/env bash
# Builds everything and runs every test under Wine (with an Xvfb of its own
# when there is no display). Extra arguments go to ctest, e.g. -L headless.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$top/tools/check-format.sh"
quillmere_build

quillmere_own_display
# Make the prefix and keep one Wine server up for the whole run: otherwise
# Wine's background processes can hold ctest's output pipe open.
"$build/wine-run" wineboot </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p
"$build/wine-run" wineboot </dev/null >/dev/null 2>&1
# One desktop on our display for the whole run (see HoldDesktop.cpp).
ready=$(mktemp)
"$build/wine-run" "$build/tests/hold_desktop.exe" </dev/null >"$ready" &
for _ in $(seq 600); do
  grep -q ready "$ready" && break
  sleep 0.1
done
grep -q ready "$ready" || { echo "the Wine desktop did not start" >&2; exit 1; }
rm -f "$ready"
export QUILLMERE_TEST_OUT=${QUILLMERE_TEST_OUT:-$build/test-output}
mkdir -p "$QUILLMERE_TEST_OUT"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@" </dev/null
