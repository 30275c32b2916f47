#!/usr/bin/env bash
# Fails when a C++ file of ours differs from what clang-format makes of it
# (the repository's .clang-format). `tools/check-format.sh --fix` rewrites
# the files instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if ! command -v clang-format >/dev/null; then
  echo "[setup] installing clang-format" >&2
  apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-format >&2
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/quillmere-format.$$; then
  grep -E '^[^ ].*: (error|warning):' /tmp/quillmere-format.$$ | cut -d: -f1 | sort -u |
    sed 's/^/not formatted: /' >&2
  rm -f /tmp/quillmere-format.$$
  echo "run tools/check-format.sh --fix" >&2
  exit 1
fi
rm -f /tmp/quillmere-format.$$
