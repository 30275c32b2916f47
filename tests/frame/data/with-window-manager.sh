#!/usr/bin/env bash
# with-window-manager.sh LANES WINE_RUN PROGRAM [ARGS...]: runs the program
# under Wine (WINE_RUN, the build tree's tools/wine-run) with a window manager
# (openbox) managing the display of the test's lane, as on a user's desktop:
# it decides which window is active and gets the keyboard, and a window that
# cannot take the focus does not get it.
set -euo pipefail
lanes=$1
wine_run=$2
shift 2
lane=${CTEST_RESOURCE_GROUP_0_LANES:?run by ctest with a lane (tools/test.sh)}
lane=${lane#id:}
DISPLAY=$(cat "$lanes/${lane%%,*}/display")
export DISPLAY
# The lanes have Wine place its windows itself, there being no window
# manager (tools/common.sh): here the program's windows go to the manager, as
# they do for a user, and the lane gets its own setting back afterwards.
key='HKCU\Software\Wine\X11 Driver'
lane_managed=$("$wine_run" reg query "$key" /v Managed </dev/null 2>/dev/null |
  sed -n 's/^ *Managed *REG_SZ *\([A-Za-z]*\).*/\1/p') || true
restore_managed() {
  if [ -n "$lane_managed" ]; then
    "$wine_run" reg add "$key" /v Managed /d "$lane_managed" /f </dev/null >/dev/null 2>&1
  else
    "$wine_run" reg delete "$key" /v Managed /f </dev/null >/dev/null 2>&1
  fi
}
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'restore_managed || true; kill $wm 2>/dev/null || true; wait $wm 2>/dev/null || true' EXIT
"$wine_run" reg add "$key" /v Managed /d Y /f </dev/null >/dev/null 2>&1
# the manager has taken the display when the root names its check window
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || {
  echo "openbox did not take $DISPLAY" >&2
  exit 1
}
"$wine_run" "$@"
