# Shared by the run and test commands: installs what is missing, builds the
# dependencies when needed, configures and builds the project in build/.
# Sourced, not run.

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLMERE_BUILD:-$top/build}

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
  local targets=() t
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$build" -j"$(nproc)" "${targets[@]}"
}

# Starts an Xvfb of our own when there is no display; quillmere_stop_display ends it.
xvfb_pid=
quillmere_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return
  fi
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
  echo "[setup] started Xvfb on $DISPLAY" >&2
}

quillmere_stop_display() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}

# The Wine server of this build tree's prefix.
quillmere_wine_env() {
  export WINEPREFIX=$build/wineprefix WINEDEBUG=-all LANG=zh_CN.UTF-8
}

# Ends every Wine process of this build tree's prefix.
quillmere_stop_wine() {
  quillmere_wine_env
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# A display and a Wine server of this run's own, both ended when the script
# exits. A Wine server left from an earlier run would still talk to that
# run's display, where no window of ours could be made.
quillmere_own_display() {
  trap 'quillmere_stop_wine; quillmere_stop_display' EXIT
  quillmere_stop_wine
  quillmere_display
}

# The Wine prefix made and one Wine server and one desktop on our display
# kept up until the script ends (see HoldDesktop.cpp): otherwise Wine's
# background processes can hold a caller's output pipe open, and each
# program would start a desktop of its own.
quillmere_wine_desktop() {
  "$build/wine-run" wineboot </dev/null >/dev/null 2>&1
  wineserver -w
  wineserver -p
  "$build/wine-run" wineboot </dev/null >/dev/null 2>&1
  local ready
  ready=$(mktemp)
  "$build/wine-run" "$build/tests/hold_desktop.exe" </dev/null >"$ready" &
  for _ in $(seq 600); do
    grep -q ready "$ready" && break
    sleep 0.1
  done
  grep -q ready "$ready" || { echo "the Wine desktop did not start" >&2; rm -f "$ready"; exit 1; }
  rm -f "$ready"
}
