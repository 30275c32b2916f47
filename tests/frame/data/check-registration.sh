#!/usr/bin/env bash
# Reads the map type's registration back with Wine's own reg tool, after
# frame_tests has written it for "C:\Program Files\Quillmere Test\Quillmere.exe".
# The default value's name is printed in the console's code page, so any
# "(name)" before REG_SZ is taken.
# Usage: check-registration.sh <wine-run wrapper>
set -u
run=$1
program='C:\Program Files\Quillmere Test\Quillmere.exe'
classes='HKCU\Software\Classes'
failed=0

expect() {
  local key=$1 want=$2 got
  got=$("$run" reg query "$classes\\$key" /ve </dev/null 2>/dev/null | tr -d '\r' |
        LC_ALL=C sed -n 's/^[[:space:]]*([^)]*)[[:space:]]*REG_SZ[[:space:]]*//p' | head -n1)
  if [ "$got" != "$want" ]; then
    echo "FAIL $key: got [$got] want [$want]"
    failed=1
  else
    echo "ok   $key: $got"
  fi
}

command="\"$program\" \"%1\""
expect '.QLMR' 'Quillmere.Document'
expect '.QLMR\shell\open\command' "$command"
expect 'Quillmere.Document' ''
expect 'Quillmere.Document\DefaultIcon' "$program,0"
expect 'Quillmere.Document\shell\open\command' "$command"
# the description is written as an empty REG_SZ value, not left out
if ! "$run" reg query "$classes\\Quillmere.Document" /ve </dev/null 2>/dev/null | grep -q 'REG_SZ'; then
  echo "FAIL Quillmere.Document: no default value"
  failed=1
fi
exit $failed
