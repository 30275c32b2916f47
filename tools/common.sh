# Shared by the run and test commands: installs what is missing, builds the
# dependencies when needed, configures and builds the project in build/.
# Sourced, not run.

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLMERE_BUILD:-$top/build}

# Whether Linux lets a program turn address randomisation off, which
# tools/wine-run wants for Wine: asked once here instead of by each program.
if [ -z "${QUILLMERE_NO_RANDOMIZE:-}" ]; then
  QUILLMERE_NO_RANDOMIZE=0
  setarch -R true 2>/dev/null && QUILLMERE_NO_RANDOMIZE=1
  export QUILLMERE_NO_RANDOMIZE
fi

# quillmere_build [target ...]: the named targets (and what they need), or
# everything.
quillmere_build() {
  local prefix
  prefix=$("$top/deps/build-deps.sh")
  # Wine reports code page 936 only when the zh_CN.UTF-8 locale exists.
  if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    echo "[setup] generating the zh_CN.UTF-8 locale" >&2
    localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
  fi
  # Configured once per dependency prefix; after that the build itself
  # configures again when a CMakeLists.txt changed.
  if [ ! -f "$build/build.ninja" ] ||
    ! grep -qxF "QUILLMERE_DEPS_PREFIX:UNINITIALIZED=$prefix" "$build/CMakeCache.txt" 2>/dev/null; then
    local launcher=()
    # A compiler cache, where the machine has one, serves every checkout:
    # paths are hashed relative to the checkout.
    if command -v ccache >/dev/null; then
      launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
      -DQUILLMERE_DEPS_PREFIX="$prefix" "${launcher[@]}" >/dev/null
  fi
  export CCACHE_BASEDIR=$top CCACHE_NOHASHDIR=1
  # Precompiled headers are cached too; their defines and time macros are ours.
  export CCACHE_SLOPPINESS=pch_defines,time_macros
  local targets=() t
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$build" -j"$(nproc)" "${targets[@]}"
}

# Xvfb servers of our own, each ended by quillmere_stop_display.
xvfb_pids=()
# Starts one and sets xvfb_display to its display (":N"). Xvfb picks a free
# display itself and names it once it listens there; on a machine busy
# starting other servers that can take several seconds.
quillmere_start_xvfb() {
  local fdfile pid number=
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  pid=$!
  xvfb_pids+=($pid)
  for _ in $(seq 300); do
    number=$(head -n1 "$fdfile")
    [ -n "$number" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$fdfile"
  if [ -z "$number" ]; then
    echo "Xvfb did not start (no display after 30 s)" >&2
    exit 1
  fi
  xvfb_display=":$number"
}

# A display: the current one when it answers, else an Xvfb of our own.
quillmere_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return
  fi
  quillmere_start_xvfb
  export DISPLAY=$xvfb_display
  echo "[setup] started Xvfb on $DISPLAY" >&2
}

quillmere_stop_display() {
  local pid
  for pid in "${xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  xvfb_pids=()
}

# The Wine server of this build tree's prefix.
quillmere_wine_env() {
  export WINEPREFIX=$build/wineprefix WINEDEBUG=-all LANG=zh_CN.UTF-8
}

# Ends every Wine process of this build tree's prefix and of its test lanes'.
quillmere_stop_wine() {
  quillmere_wine_env
  local prefix
  for prefix in "$build/wineprefix" "$build"/lanes/*/wineprefix; do
    [ -d "$prefix" ] || continue
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
  done
}

# A display and a Wine server of this run's own, both ended when the script
# exits. A Wine server left from an earlier run would still talk to that
# run's display, where no window of ours could be made.
quillmere_own_display() {
  trap 'quillmere_stop_wine; quillmere_stop_display' EXIT
  quillmere_stop_wine
  quillmere_display
}

# The build tree's Wine prefix, made when missing, with its server ended so
# that everything it holds is on disk.
quillmere_wine_prefix() {
  "$build/wine-run" wineboot </dev/null >/dev/null 2>&1
  wineserver -w
}

# quillmere_wine_desktop [PREFIX DISPLAY]: one Wine server and one desktop
# kept up until the script ends (see HoldDesktop.cpp), for the build tree's
# prefix on our display, or for the prefix and display given: otherwise
# Wine's background processes can hold a caller's output pipe open, and each
# program would start a desktop of its own.
quillmere_wine_desktop() (
  if [ $# = 2 ]; then
    export WINEPREFIX=$1 QUILLMERE_WINEPREFIX=$1 DISPLAY=$2
  fi
  wineserver -p
  if [ $# = 2 ]; then
    # A lane's display has no window manager. Wine's X11 driver waits up to
    # 2 s for one to confirm each window it hides (the frame when it closes,
    # the tray's icon window when the icon goes) unless it places the
    # windows itself, as here; read by every Wine process at its start, the
    # desktop's too. A test that brings a window manager turns it back on
    # for its own run (tests/frame/data/with-window-manager.sh).
    "$build/wine-run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || {
      echo "the X11 driver's setting of $WINEPREFIX could not be written" >&2
      exit 1
    }
  fi
  "$build/wine-run" wineboot </dev/null >/dev/null 2>&1
  local ready log
  ready=$(mktemp)
  log=$(mktemp)
  # The holder ends when the script ends the Wine server: its exit code then
  # says nothing, and only its own complaints are worth showing.
  "$build/wine-run" "$build/tests/hold_desktop.exe" </dev/null >"$ready" 2>"$log" &
  for _ in $(seq 600); do
    grep -q ready "$ready" && break
    sleep 0.1
  done
  if ! grep -q ready "$ready"; then
    echo "the Wine desktop of $WINEPREFIX on $DISPLAY did not start" >&2
    cat "$log" >&2
    rm -f "$ready" "$log"
    exit 1
  fi
  rm -f "$ready" "$log"
)

# quillmere_copy_prefix FROM TO: a copy of a Wine prefix. The system's
# libraries, nearly all of its size, are shared as hard links: Wine only
# reads them (a new Wine version replaces them with new files).
quillmere_copy_prefix() {
  local from=$1 to=$2 shared=(drive_c/windows/system32 drive_c/windows/winsxs) d
  rm -rf "$to" "$to.new"
  mkdir -p "$to.new"
  tar -C "$from" "${shared[@]/#/--exclude=./}" -cf - . | tar -C "$to.new" -xf -
  for d in "${shared[@]}"; do
    cp -al "$from/$d" "$to.new/$d"
  done
  mv "$to.new" "$to"
}

# quillmere_test_lanes N: N lanes for the window tests, each a display, a Wine
# prefix and a desktop of its own, so that window tests run side by side and
# none shares its screen, keyboard focus, registry or Wine server with
# another. A lane's prefix is a copy of the build tree's, made once and kept
# in build/lanes/<lane>/; tools/wine-run finds the lane ctest gave a test
# (CTEST_RESOURCE_GROUP_0_LANES) and runs it there. Writes the resource file
# that hands the lanes out to build/lanes/lanes.json.
quillmere_test_lanes() {
  local n=$1 i dir pids=() failed=0
  for ((i = 0; i < n; i++)); do
    dir=$build/lanes/$i
    mkdir -p "$dir"
    [ -f "$dir/wineprefix/.quillmere-ready" ] || quillmere_copy_prefix "$build/wineprefix" "$dir/wineprefix"
    quillmere_start_xvfb
    echo "$xvfb_display" >"$dir/display"
    quillmere_wine_desktop "$dir/wineprefix" "$xvfb_display" &
    pids+=($!)
  done
  for i in "${pids[@]}"; do
    wait "$i" || failed=1
  done
  [ $failed = 0 ] || exit 1
  {
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"lanes": ['
    for ((i = 0; i < n; i++)); do
      printf '%s{"id": "%d", "slots": 1}' "$([ $i = 0 ] || echo ', ')" "$i"
    done
    printf ']}]}\n'
  } >"$build/lanes/lanes.json"
  echo "[setup] $n lanes for the window tests" >&2
}
