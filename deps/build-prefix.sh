#!/usr/bin/env bash
# Cross-builds the third-party libraries as static x86_64-w64-mingw32 libraries
# from Debian's source packages into one prefix, and prints that prefix.
#
# Idempotent: the prefix lives outside the checkout, keyed by this script, the
# toolchain file and the versions of every package it builds from, so a warm
# machine skips the work and a changed input rebuilds it.
#
#   deps/build-deps.sh            build when needed, print the prefix
#   QUILLMERE_DEPS_CACHE=DIR      where prefixes are kept (default ~/.cache/quillmere-deps)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")
toolchain="$top/cmake/mingw-w64-x86_64.cmake"
cache=${QUILLMERE_DEPS_CACHE:-$HOME/.cache/quillmere-deps}
jobs=$(nproc)

log() { echo "[deps] $*" >&2; }

# Build tools and the packages the test harness needs (Wine, Xvfb, fonts).
apt_packages=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
  cmake ninja-build make nasm dpkg-dev libboost-dev googletest
  wine wine64 xvfb xauth locales fonts-wqy-microhei fonts-wine
  python3 unzip x11-apps x11-utils imagemagick
  python3-pil poppler-utils libxml2-utils
)
source_packages=(zlib libpng1.6 libjpeg-turbo tiff tinyxml mapnik scite libxml2)

ensure_apt() {
  local missing=()
  for p in "${apt_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  local srclist=/etc/apt/sources.list.d/quillmere-src.sources
  local need_update=0
  if [ ! -f "$srclist" ]; then
    log "adding the deb-src entry for bookworm main"
    cat > "$srclist" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    need_update=1
  fi
  [ ${#missing[@]} -gt 0 ] && need_update=1
  if [ $need_update = 1 ]; then
    log "apt-get update"
    apt-get update -qq
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  fi
}

# The .dsc names (package and version) that 'apt-get source' would fetch.
source_versions() {
  local p
  for p in "${source_packages[@]}"; do
    apt-get source --print-uris -qq "$p/bookworm" | grep -o "[^/']*\.dsc" | head -n1
  done
}

cache_key() {
  {
    cat "$0" "$toolchain"
    source_versions
    dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest
  } | sha256sum | cut -c1-16
}

fetch_sources() {
  local dir=$1 p
  mkdir -p "$dir"
  for p in "${source_packages[@]}"; do
    log "apt-get source $p"
    (cd "$dir" && apt-get source -qq "$p/bookworm" >/dev/null 2>&1) || {
      echo "apt-get source $p failed" >&2; exit 1; }
  done
}

cmake_build() { # src build-dir [cmake args...]
  local src=$1 bld=$2; shift 2
  cmake -S "$src" -B "$bld" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$bld.log" 2>&1 || { cat "$bld.log" >&2; exit 1; }
  cmake --build "$bld" -j"$jobs" >>"$bld.log" 2>&1 || { tail -50 "$bld.log" >&2; exit 1; }
  cmake --install "$bld" >>"$bld.log" 2>&1 || { tail -50 "$bld.log" >&2; exit 1; }
}

CC=x86_64-w64-mingw32-gcc-posix
CXX=x86_64-w64-mingw32-g++-posix
AR=x86_64-w64-mingw32-ar
RANLIB=x86_64-w64-mingw32-ranlib
WINDRES=x86_64-w64-mingw32-windres

build_zlib_minizip() { # zlib source dir
  log "zlib (Debian's static libz.a) and minizip"
  cp /usr/x86_64-w64-mingw32/lib/libz.a "$prefix/lib/"
  cp /usr/x86_64-w64-mingw32/include/zlib.h /usr/x86_64-w64-mingw32/include/zconf.h "$prefix/include/"
  local mz=$1/contrib/minizip
  # Bounds on the 16-bit length fields of a new entry (CVE-2023-45853), which
  # this Debian release's copy lacks.
  if ! grep -q 'must fit in 16 bits' "$mz/zip.c"; then
    perl -0pi -e 's/(    zi = \(zip64_internal\*\)file;\n\n    if \(zi->in_opened_file_inzip == 1\))/    \/\/ The file name, comment and extra fields must fit in 16 bits.\n    if ((filename!=NULL) && (strlen(filename)>0xffff))\n        return ZIP_PARAMERROR;\n    if ((comment!=NULL) && (strlen(comment)>0xffff))\n        return ZIP_PARAMERROR;\n    if ((size_extrafield_local>0xffff) || (size_extrafield_global>0xffff))\n        return ZIP_PARAMERROR;\n\n$1/' "$mz/zip.c"
    grep -q 'must fit in 16 bits' "$mz/zip.c" || { echo "minizip length-check patch did not apply" >&2; exit 1; }
  fi
  local o=$work/minizip-obj f
  mkdir -p "$o" "$prefix/include/minizip"
  for f in zip unzip ioapi iowin32 mztools; do
    $CC -O2 -I"$prefix/include" -c "$mz/$f.c" -o "$o/$f.o"
  done
  $AR rcs "$prefix/lib/libminizip.a" "$o"/*.o
  cp "$mz"/{zip.h,unzip.h,ioapi.h,iowin32.h,mztools.h,crypt.h} "$prefix/include/minizip/"
}

build_tinyxml() { # source dir
  log "tinyxml"
  local o=$work/tinyxml-obj f
  mkdir -p "$o"
  for f in tinyxml tinystr tinyxmlerror tinyxmlparser; do
    $CXX -O2 -DTIXML_USE_STL -c "$1/$f.cpp" -o "$o/$f.o"
  done
  $AR rcs "$prefix/lib/libtinyxml.a" "$o"/*.o
  cp "$1/tinyxml.h" "$1/tinystr.h" "$prefix/include/"
}

build_agg() { # mapnik source dir
  log "Anti-Grain Geometry 2.4 (mapnik's bundled copy)"
  local agg=$1/deps/agg o=$work/agg-obj f
  mkdir -p "$o" "$prefix/include/agg"
  cp "$agg"/include/*.h "$prefix/include/agg/"
  # The bundled copy includes mapnik's config header for its export macro.
  sed -i -e '/#include <mapnik\/config.hpp>/d' -e 's/MAPNIK_DECL //g' "$prefix"/include/agg/*.h
  for f in "$agg"/src/*.cpp; do
    # mapnik's compositing operators (needs boost::gil); not part of stock AGG
    [ "$(basename "$f")" = agg_pixfmt_rgba.cpp ] && continue
    $CXX -O2 -I"$prefix/include/agg" -c "$f" -o "$o/$(basename "${f%.cpp}").o"
  done
  $AR rcs "$prefix/lib/libagg.a" "$o"/*.o
}

build_scintilla() { # scite source dir
  log "Scintilla and Lexilla"
  local tools=(CXX=$CXX AR=$AR RANLIB=$RANLIB WINDRES=$WINDRES)
  make -C "$1/scintilla/win32" -j"$jobs" "${tools[@]}" ../bin/libscintilla.a >"$work/scintilla.log" 2>&1 \
    || { tail -40 "$work/scintilla.log" >&2; exit 1; }
  make -C "$1/lexilla/src" -j"$jobs" windir=1 "${tools[@]}" ../bin/liblexilla.a >"$work/lexilla.log" 2>&1 \
    || { tail -40 "$work/lexilla.log" >&2; exit 1; }
  cp "$1/scintilla/bin/libscintilla.a" "$1/lexilla/bin/liblexilla.a" "$prefix/lib/"
  mkdir -p "$prefix/include/scintilla" "$prefix/include/lexilla"
  cp "$1"/scintilla/include/*.h "$prefix/include/scintilla/"
  cp "$1"/lexilla/include/*.h "$prefix/include/lexilla/"
}

main() {
  ensure_apt
  local key; key=$(cache_key)
  prefix=$cache/prefix-$key
  if [ -f "$prefix/BUILT" ]; then
    log "up to date: $prefix"
    echo "$prefix"; return
  fi
  log "building into $prefix"
  rm -rf "$prefix"
  mkdir -p "$prefix/lib" "$prefix/include"
  work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-deps.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  fetch_sources "$work/src"
  local s=$work/src
  export QUILLMERE_DEPS_PREFIX=$prefix

  build_zlib_minizip "$(echo "$s"/zlib-*/)"
  log "libjpeg-turbo"
  cmake_build "$(echo "$s"/libjpeg-turbo-*/)" "$work/jpeg" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DCMAKE_ASM_NASM_COMPILER=nasm
  log "libpng"
  cmake_build "$(echo "$s"/libpng1.6-*/)" "$work/png" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  log "libtiff"
  cmake_build "$(echo "$s"/tiff-*/)" "$work/tiff" -DBUILD_SHARED_LIBS=OFF \
    -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF \
    -Djbig=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlibdeflate=OFF -Dlerc=OFF \
    -Dzlib=ON -Djpeg=ON -Djpeg12=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$prefix/include"
  build_tinyxml "$(echo "$s"/tinyxml-*/)"
  build_agg "$(echo "$s"/mapnik-*/)"
  build_scintilla "$(echo "$s"/scite-*/)"
  log "libxml2"
  cmake_build "$(echo "$s"/libxml2-*/)" "$work/xml2" -DBUILD_SHARED_LIBS=OFF \
    -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF \
    -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_PROGRAMS=OFF \
    -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF
  log "googletest"
  cmake_build /usr/src/googletest "$work/gtest" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON

  { echo "built $(date -u +%FT%TZ)"; source_versions;
    dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest; } > "$prefix/BUILT"
  # older prefixes are of no further use
  find "$cache" -mindepth 1 -maxdepth 1 -name 'prefix-*' ! -name "prefix-$key" -exec rm -rf {} +
  log "done"
  echo "$prefix"
}

main "$@"
