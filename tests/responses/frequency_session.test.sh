#!/bin/bash
# A scripted session: read and analyse the biquad example, plot its frequency response, move
# the cursor, zoom by dragging, switch to a linear scale and the grid off, then write a
# screenshot and the sweep as a table.
# Arguments: <bliv binary> <source directory>
set -u
bliv=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/session.txt" <<SCRIPT
exitlog "$work/exit.log"
field "Netlist File" "Filename" "$source/examples/si_biquad.net"
press "Netlist File" "Read"
press "Analysis and Sampling Parameters" "Analyze"
field "Numerator Parameters" "Output node" "2"
choose "Numerator Parameters" "Type" "Partial"
menu "frequency response"
choose "Frequency Response Parameters" "Scale" "log"
field "Frequency Response Parameters" "Segments" "200"
press "Frequency Response Parameters" "Plot"
screenshot "$work/plot.png"
click "Frequency Response" 300 200 shift
key "Frequency Response" Right Right Right
screenshot "$work/cursor.png"
drag "Frequency Response" 150 60 450 300
key "Frequency Response" L
key "Frequency Response" G
screenshot "$work/zoomed.png"
table "$work/sweep.csv"
log "$work/messages.txt"
quit
SCRIPT

fail() {
    echo "FAIL: $*"
    [ -f "$work/exit.log" ] && tail -20 "$work/exit.log"
    exit 1
}

(cd "$work" && "$bliv" --headless --script "$work/session.txt") >"$work/out.txt" 2>&1
status=$?
[ $status -eq 0 ] || { cat "$work/out.txt"; fail "exit status $status"; }
for f in plot.png cursor.png zoomed.png sweep.csv messages.txt; do
    [ -s "$work/$f" ] || fail "$f not written"
done
if grep -q '^\* ' "$work/messages.txt"; then fail "a notice: $(grep '^\* ' "$work/messages.txt")"; fi

# Header plus the 201 points of the zoomed sweep, four finite numbers each.
[ "$(head -1 "$work/sweep.csv")" = "frequency,gain_db,phase_deg,delay_s" ] || fail "CSV header"
rows=$(tail -n +2 "$work/sweep.csv" | wc -l)
[ "$rows" -eq 201 ] || fail "CSV has $rows rows"
bad=$(tail -n +2 "$work/sweep.csv" | awk -F, 'NF != 4 || $0 ~ /nan|inf/' | wc -l)
[ "$bad" -eq 0 ] || fail "$bad malformed CSV rows"
# The zoom made the range narrower than 0.01..3 and linear steps are even.
awk -F, 'NR == 2 { f0 = $1 } NR == 3 { step = $1 - f0 } END { if (!(f0 > 0.01 && $1 < 3 && step > 0)) exit 1 }' \
    "$work/sweep.csv" || fail "zoomed range"
if [ -n "${BLIV_KEEP_SESSION:-}" ]; then cp "$work"/*.png "$work/sweep.csv" "$BLIV_KEEP_SESSION"/; fi
echo "frequency session passed"
