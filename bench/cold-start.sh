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
"$build/wine-run" wineboot </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p
"$build/wine-run" wineboot </dev/null >/dev/null 2>&1
ready=$(mktemp)
"$build/wine-run" "$build/tests/hold_desktop.exe" </dev/null >"$ready" &
for _ in $(seq 600); do
  grep -q ready "$ready" && break
  sleep 0.1
done
grep -q ready "$ready" || { echo "the Wine desktop did not start" >&2; exit 1; }
rm -f "$ready"
"$build/wine-run" "$build/bench/ColdStartBench.exe" "$@" </dev/null
