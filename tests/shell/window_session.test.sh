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
# is written to the demonstration directory.
# Its own process group, so that the server and the program end together below.
setsid xvfb-run -a "$bliv" --demo-script "$source_dir/examples/demo.script" --demo-output demo-out \
  "$source_dir/examples/memory_cell.net" > demo-stdout.txt 2>&1 &
runner=$!
sleep 3
if [ -n "$(ls -A demo-out 2>/dev/null)" ]; then
  echo "the demonstration ran although a display was there"
  kill -- "-$runner" 2>/dev/null || true
  exit 1
fi
kill -- "-$runner" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
echo "window sessions passed"
