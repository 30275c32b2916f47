#!/usr/bin/env bash
# Start-up of Quillmere.exe to an idle frame under Wine: runs
# ColdStartBench.exe on an Xvfb and Wine server of its own and prints the
# figures. Build first: the targets Quillmere, ColdStartBench and
# hold_desktop.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/common.sh"

quillmere_own_display
# The Wine server, the prefix and the desktop are up before the clock
# starts, as they are for a user whose session runs other programs.
quillmere_wine_prefix
quillmere_wine_desktop
"$build/wine-run" "$build/bench/ColdStartBench.exe" "$@" </dev/null
