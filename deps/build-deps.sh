#!/usr/bin/env bash
# Prints the prefix of the cross-built third-party libraries, building them
# first when needed (deps/build-prefix.sh installs the packages, resolves the
# source versions, keys the prefix and builds it).
#
# Resolving the source versions reads apt's whole source index once per
# package, which takes seconds. What the key comes to can change only when
# one of its inputs does: the two scripts, the toolchain file, the installed
# packages (dpkg's status file) or apt's source index. So the prefix found
# for a set of inputs is remembered under a digest of them, and a warm run
# whose inputs are unchanged prints it without asking apt; any change runs
# the whole check again.
#
#   deps/build-deps.sh            build when needed, print the prefix
#   QUILLMERE_DEPS_CACHE=DIR      where prefixes are kept (default ~/.cache/quillmere-deps)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=${QUILLMERE_DEPS_CACHE:-$HOME/.cache/quillmere-deps}

inputs_digest() {
  {
    cat "$0" "$here/build-prefix.sh" "$(dirname "$here")/cmake/mingw-w64-x86_64.cmake"
    echo "$cache"
    stat -c '%n %s %Y' /var/lib/dpkg/status 2>/dev/null || true
    find /var/lib/apt/lists /etc/apt -maxdepth 2 \( -name '*_Sources*' -o -name '*.sources' -o -name '*.list' \) \
      -printf '%p %s %T@\n' 2>/dev/null | sort
  } | sha256sum | cut -c1-16
}

# One set-up at a time: a second run (say tools/run.sh while tools/test.sh
# is setting up) waits here, then finds the prefix the first one built.
mkdir -p "$cache"
exec 9>"$cache/.lock"
if ! flock -n 9; then
  echo "[deps] waiting for another set-up to finish" >&2
  flock 9
fi

if prefix=$(cat "$cache/known/$(inputs_digest)" 2>/dev/null) && [ -f "$prefix/BUILT" ]; then
  echo "[deps] up to date: $prefix" >&2
  echo "$prefix"
  exit 0
fi

prefix=$("$here/build-prefix.sh")
# The set-up may have installed packages: the inputs are taken as they now stand.
mkdir -p "$cache/known"
for f in "$cache"/known/*; do
  [ -f "$f" ] || continue
  p=$(cat "$f" 2>/dev/null) && [ -f "$p/BUILT" ] || rm -f "$f"
done
tmp=$(mktemp "$cache/known/.new.XXXXXX")
echo "$prefix" >"$tmp"
mv -f "$tmp" "$cache/known/$(inputs_digest)"
echo "$prefix"
