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
# is written to the demonstration directory. Once the window is on the screen the choice is
# made; the program is then ended.
cat > with-display.sh <<'SH'
"$1" --demo-script "$2/examples/demo.script" --demo-output demo-out "$2/examples/memory_cell.net" \
  > demo-stdout.txt 2>&1 &
program=$!
timeout 60 xdotool search --sync --name '^BLIV$' > /dev/null
found=$?
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null
exit $found
SH
timeout 120 xvfb-run -a bash with-display.sh "$bliv" "$source_dir" ||
  { echo "no window appeared"; cat demo-stdout.txt; exit 1; }
if [ -n "$(ls -A demo-out 2>/dev/null)" ]; then
  echo "the demonstration ran although a display was there"
  exit 1
fi
echo "window sessions passed"
