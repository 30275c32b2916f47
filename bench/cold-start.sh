#!/usr/bin/env bash
# Cold start of Quillmere.exe to a drawn main window under Wine: runs
# ColdStartBench.exe on the current display, or on an Xvfb of its own.
# Build first (tools/run.sh or tools/test.sh); prints the figures.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/common.sh"

trap quillmere_stop_display EXIT
quillmere_display
# The Wine server and prefix are up before the clock starts, as they are
# for a user whose session runs other programs.
"$build/wine-run" wineboot </dev/null >/dev/null 2>&1 || true
"$build/wine-run" "$build/bench/ColdStartBench.exe" </dev/null
