#!/usr/bin/env bash
# Without a display the program says so and runs the demonstration session headless,
# writing its screenshots and the message log into the folder it names: with no display
# variable set, and with one naming a server that is not there. The session reads each
# example with its phases and plots the output node its first line names, as run.sh has it.
# Arguments: <bliv binary> <source directory>.
set -euo pipefail
bliv="$1"
source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

demonstration() {  # <example> <numerator line expected> [the display variable, as env takes it]
  local example="$1" numerator="$2"
  shift 2
  rm -rf demo-out
  "$source_dir/scripts/demo_script.sh" "$source_dir/examples/$example" > demo.script
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" timeout 120 "$bliv" \
    --demo-script demo.script --demo-output "$work/demo-out" \
    "$source_dir/examples/$example" > stdout.txt 2> stderr.txt || status=$?
  [ "$status" -eq 0 ] || { echo "$example: status $status"; cat stdout.txt stderr.txt; exit 1; }
  grep -q '^No display could be opened' stdout.txt || { echo "no notice:"; cat stdout.txt; exit 1; }
  grep -qF "go to $work/demo-out" stdout.txt || { echo "folder not named:"; cat stdout.txt; exit 1; }
  for shot in 01-desktop 02-netlist-read 03-menu-after-analysis 04-numerator \
              05-poles-and-zeros 06-frequency-response; do
    [ -s "demo-out/$shot.png" ] || { echo "missing $shot.png"; exit 1; }
  done
  grep -q "^Reading file .*$example" demo-out/messages.txt ||
    { echo "the netlist was not read"; exit 1; }
  grep -q '^Denominator:' demo-out/messages.txt || { echo "no analysis"; exit 1; }
  grep -q "^$numerator" demo-out/messages.txt ||
    { echo "$example: not $numerator"; grep numerator demo-out/messages.txt; exit 1; }
}

demonstration memory_cell.net 'Global numerator N(3):'
# A server that does not answer: the timeout above is only the bound of a run that hangs.
demonstration memory_cell.net 'Global numerator N(3):' DISPLAY=:9999
grep -qF 'DISPLAY=:9999' stdout.txt || { echo "the display is not named:"; cat stdout.txt; exit 1; }
demonstration three_phase.net 'Global numerator N(6):'
echo "demonstration session passed"
