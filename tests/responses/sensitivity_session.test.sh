#!/bin/bash
# A scripted session: read and analyse the biquad example, plot its frequency response, then
# put the two loop transconductors into one correlated group on the selection canvas, save
# the selection, turn sensitivity analysis on, plot again with the deviation bands, list the
# sensitivities at the cursor and draw the output spectrum over the plot.
# Arguments: <bliv binary> <source directory>
set -u
bliv=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source/examples/si_biquad.net" "$work/"

cat >"$work/session.txt" <<SCRIPT
exitlog "$work/exit.log"
field "Netlist File" "Filename" "si_biquad.net"
press "Netlist File" "Read"
field "Analysis and Sampling Parameters" "Output node for sensitivity" "2"
press "Analysis and Sampling Parameters" "Analyze"
menu "frequency response"
choose "Frequency Response Parameters" "Scale" "log"
field "Frequency Response Parameters" "Minimum gain" "-40"
field "Frequency Response Parameters" "Maximum gain" "20"
press "Frequency Response Parameters" "Plot"
screenshot "$work/plain.png"
menu "sensitivity"
field "Sensitivity Analysis Parameters" "Variability" "0.5"
key "Sensitivity Analysis Parameters" a
click "Sensitivity Analysis Parameters" 270 13
click "Sensitivity Analysis Parameters" 90 21
click "Sensitivity Analysis Parameters" 90 5 right
press "Sensitivity Analysis Parameters" "Write"
screenshot "$work/selection.png"
choose "Sensitivity Analysis Parameters" "Do sensitivity analysis" "yes"
press "Frequency Response Parameters" "Plot"
screenshot "$work/bands.png"
click "Frequency Response" 300 200 shift
key "Frequency Response" s
key "Frequency Response" e
screenshot "$work/spectrum.png"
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
for f in plain.png selection.png bands.png spectrum.png messages.txt si_biquad.sgr; do
    [ -s "$work/$f" ] || fail "$f not written"
done
if grep -q '^\* ' "$work/messages.txt"; then fail "a notice: $(grep '^\* ' "$work/messages.txt")"; fi

# The group file: every element in table order, the loop pair in group a, Gm_MA1 deselected.
expected=$(printf '%s\r\n' '*-I1' '*-Gm_MA1' '*-CgsMA1' '*+Gm_MB1' '*-CgsMB1' '*+Gm_MA2' \
    '*-CgsMA2' '*+Gm_MB2' '*-CgsMB2' 'a+Gm_M12' '*-CgsM12' 'a+Gm_M21' '*-CgsM21' '*+Gm_MD1' \
    '*-CgsMD1')
[ "$(cat "$work/si_biquad.sgr")" = "$expected" ] || fail "group file: $(od -c "$work/si_biquad.sgr" | head)"
grep -q "^Selection saved on file si_biquad.sgr" "$work/messages.txt" || fail "no save message"

# The listing at the cursor: the selected elements, their group and the deviation.
tr -d '\r' <"$work/messages.txt" >"$work/messages.lf"
grep -q '^Selected sensitivities dLnT(jw)/dLn(x):' "$work/messages.lf" || fail "no listing"
grep -q '^Frequency: .* rd/s' "$work/messages.lf" || fail "no listing frequency"
for name in Gm_MB1 Gm_MA2 Gm_MB2 Gm_M12 Gm_M21 Gm_MD1; do
    grep -q "^$name: *-\?[0-9]*\.[0-9]\{6\} *-\?[0-9]*\.[0-9]\{6\}j" "$work/messages.lf" ||
        fail "no line for $name"
done
if grep -q '^Gm_MA1:' "$work/messages.lf"; then fail "Gm_MA1 was deselected"; fi
grep -q '^Group a: ' "$work/messages.lf" || fail "no group line"
grep -q '^Deviation: .* dB, .* deg$' "$work/messages.lf" || fail "no deviation line"

# The bands change the plot.
cmp -s "$work/plain.png" "$work/bands.png" && fail "the bands did not change the plot"
cmp -s "$work/bands.png" "$work/spectrum.png" && fail "the spectrum did not change the plot"
if [ -n "${BLIV_KEEP_SESSION:-}" ]; then cp "$work"/*.png "$work/si_biquad.sgr" "$BLIV_KEEP_SESSION"/; fi
echo "sensitivity session passed"
