#!/usr/bin/env bash
# Builds the program and starts it under Wine: on the current display when
# there is one, else on an Xvfb of its own (then a screenshot is written to
# build/screenshot.png after a few seconds and the program is closed).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

quillmere_build
had_display=0
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then had_display=1; fi
trap quillmere_stop_display EXIT
quillmere_display
if [ $had_display = 1 ]; then
  exec "$build/wine-run" "$build/Quillmere.exe" "$@"
fi
"$build/wine-run" "$build/Quillmere.exe" "$@" </dev/null &
pid=$!
sleep "${QUILLMERE_RUN_SECONDS:-8}"
xwd -root -display "$DISPLAY" | convert xwd:- "$build/screenshot.png"
echo "screenshot: $build/screenshot.png"
quillmere_wine_env
wineserver -k 2>/dev/null || true
wait $pid 2>/dev/null || true
