#!/usr/bin/env bash
# The program with a real window (under a virtual X server): a script drives the window's
# desktop, and the demonstration session is left out when a display is there.
# Arguments: <bliv binary> <source directory>.
set -euo pipefail
bliv="$1"
source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > session.script <<'SCRIPT'
menu "analysis"
screenshot "window.png"
windows "windows.txt"
quit
SCRIPT
timeout 60 xvfb-run -a "$bliv" --script session.script demo.net
[ -s window.png ] || { echo "no screenshot from the window session"; exit 1; }
head -n 1 windows.txt | grep -q '^Analysis and Sampling Parameters' ||
  { echo "unexpected top window: $(head -n 1 windows.txt)"; exit 1; }

# With a display the demonstration script is ignored: the user gets the desktop and nothing
# is written to the demonstration directory. The program has chosen its devices once its
# window is shown; should it end first, it ran without the display.
cat > demo-check.sh <<'CHECK'
set -u
"$1" --demo-script "$2/examples/demo.script" --demo-output demo-out "$2/examples/memory_cell.net" \
  > demo-stdout.txt 2>&1 &
program=$!
# A search fails when a window it walks past vanishes (while the program starts): again.
( for i in $(seq 100); do
    xdotool search --sync --onlyvisible --name '^BLIV$' > /dev/null 2>&1 && exit 0
  done; exit 1 ) &
finder=$!
wait -n -p ended "$program" "$finder"
found=$?
if [ "$ended" = "$finder" ]; then
  status=3
  if [ "$found" -eq 0 ]; then
    status=0
    [ -z "$(ls -A demo-out 2>/dev/null)" ] || status=1
  fi
  kill "$program"
else
  status=2
  kill "$finder"
fi
wait
exit "$status"
CHECK
status=0
timeout 120 xvfb-run -a bash demo-check.sh "$bliv" "$source_dir" || status=$?
case "$status" in
  0) ;;
  1) echo "the demonstration ran although a display was there"; exit 1 ;;
  2) echo "the program ended without showing its window:"; cat demo-stdout.txt; exit 1 ;;
  *) echo "the program's window did not appear (status $status)"; exit 1 ;;
esac
echo "window sessions passed"
