#!/usr/bin/env bash
# Builds the program (only what it needs) and starts it under Wine, with the
# map file given as the argument, if any: on the current display when there
# is one. Without a display it runs on an Xvfb of its own: once its window
# is up and has shown for QUILLMERE_RUN_SECONDS (default 3), a screenshot
# goes to build/screenshot.png and the program is asked to close, as its
# close button would. Three seconds, not two: the tray's greeting balloon
# opens about two seconds after the icon is added and is painted a few
# hundred milliseconds later, so a shot at two seconds may catch its
# unpainted stem over the tray icon.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

quillmere_build Quillmere
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$build/wine-run" "$build/Quillmere.exe" "$@"
fi

quillmere_own_display

"$build/wine-run" "$build/Quillmere.exe" "$@" </dev/null &
pid=$!
# A window of the program's own size (Wine also makes 1 x 1 helper windows).
# The first run in a build tree makes its Wine prefix first.
shown=0
for _ in $(seq 1800); do
  if xwininfo -root -tree 2>/dev/null | grep -qE '\("quillmere\.exe" "quillmere\.exe"\) +[0-9]{3,}x[0-9]{3,}'; then
    shown=1
    break
  fi
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if [ $shown = 0 ]; then
  status=0
  wait $pid || status=$?
  echo "Quillmere.exe showed no window (exit code $status)" >&2
  exit 1
fi
sleep "${QUILLMERE_RUN_SECONDS:-3}"
# The screen as the X server has it (one GetImage of the root): xwd's
# picture of the root showed a message box over the program's frame as a
# black rectangle while the screen had it painted.
import -display "$DISPLAY" -window root "$build/screenshot.png"

# taskkill without /f sends the program's windows WM_CLOSE.
"$build/wine-run" taskkill /im Quillmere.exe >/dev/null 2>&1 || true
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  # Still up: a question is open (see the screenshot). Stop it.
  quillmere_stop_wine
  wait $pid 2>/dev/null || true
  echo "screenshot written to $build/screenshot.png; the program did not close when asked and was stopped" >&2
  exit 1
fi
status=0
wait $pid || status=$?
if [ $status != 0 ]; then
  echo "screenshot written to $build/screenshot.png; the program ended with exit code $status when asked to close" >&2
  exit $status
fi
echo "screenshot written to $build/screenshot.png; program closed"
