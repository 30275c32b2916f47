#!/usr/bin/env bash
# with-window-manager.sh LANES COMMAND...: runs the command with a window
# manager (openbox) managing the display of the test's lane, as on a user's
# desktop: it decides which window is active and gets the keyboard, and a
# window that cannot take the focus does not get it.
set -euo pipefail
lanes=$1
shift
lane=${CTEST_RESOURCE_GROUP_0_LANES:?run by ctest with a lane (tools/test.sh)}
lane=${lane#id:}
DISPLAY=$(cat "$lanes/${lane%%,*}/display")
export DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; wait $wm 2>/dev/null || true' EXIT
# the manager has taken the display when the root names its check window
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || {
  echo "openbox did not take $DISPLAY" >&2
  exit 1
}
"$@"
