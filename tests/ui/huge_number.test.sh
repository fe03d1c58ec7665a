#!/usr/bin/env bash
# A number too large for the reals, typed into a field of the running program (whose
# arithmetic faults are trapped), is refused by the field editor instead of ending the program.
# Arguments: <bliv binary> <source directory>.
set -uo pipefail
bliv="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > huge.script <<'SCRIPT'
menu "frequency response"
field "Frequency Response Parameters" "Minimum gain" "1e5000"
quit
SCRIPT
timeout 60 "$bliv" --headless --script huge.script > stdout.txt 2> stderr.txt
status=$?
# A refused value stops a script with its own status and a message naming the line.
if [ "$status" -ne 3 ] || ! grep -q "line 2" stderr.txt; then
  echo "expected the refusal of line 2 (status 3), got status $status:"
  cat stdout.txt stderr.txt
  exit 1
fi
echo "huge number refused"
