#!/usr/bin/env bash
# "Analyze", "denominator" and the numerator "List" driven through the desktop as a user
# does: the message log after each step, a repeated analysis that samples nothing, and the
# fatal ends of an analysis. Arguments: <bliv binary> <source directory>.
set -euo pipefail
bliv="$1"
source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$source_dir/examples/si_integrator.net" .
fail() { echo "$1"; exit 1; }

# Lines of a log file without their CR LF ends.
lines() { tr -d '\r' < "$1"; }

run() {  # run <script text> [netlist]
  printf '%s\n' "$1" > session.script
  timeout 60 "$bliv" --headless --script session.script ${2:+"$2"} > stdout.txt 2>&1 ||
    fail "bliv ended with $? for: $1 ($(cat stdout.txt))"
}

run_to_fatal_error() {  # run_to_fatal_error <script text> <netlist> <error text>
  printf '%s\n' "$1" > session.script
  local status=0
  timeout 60 "$bliv" --headless --script session.script "$2" > stdout.txt 2> stderr.txt || status=$?
  [ "$status" = 4 ] || fail "bliv ended with $status, not the fatal error's 4, for: $1"
  [ "$(cat stderr.txt)" = "* Error: $3" ] || fail "standard error: $(cat stderr.txt)"
}

# Without a netlist "Analyze" only gives the notice; "denominator" has no analysis.
run 'menu "analysis"
press "Analysis and Sampling Parameters" "Analyze"
menu "denominator"
log "log.txt"
quit'
[ "$(lines log.txt)" = $'* No netlist read\n* No analysis made' ] || fail "notices: $(lines log.txt)"

# The integrator: N = 2, two samples, the denominator z - 1; the partial numerator of the
# output in phase 2; a node grounded in phase 2 has none; the global numerator of node 5.
run 'press "Netlist File" "Read"
press "Analysis and Sampling Parameters" "Analyze"
dismiss
choose "Numerator Parameters" "Type" "Partial"
field "Numerator Parameters" "Output node" "5"
field "Numerator Parameters" "Partial numerator output phase" "2"
press "Numerator Parameters" "List"
field "Numerator Parameters" "Output node" "4"
press "Numerator Parameters" "List"
choose "Numerator Parameters" "Type" "Global"
field "Numerator Parameters" "Output node" "5"
press "Numerator Parameters" "List"
log "first.txt"
menu "analysis"
press "Analysis and Sampling Parameters" "Analyze"
dismiss
log "again.txt"
menu "analysis"
field "Analysis and Sampling Parameters" "Interpolation circle radius" "1.2"
press "Analysis and Sampling Parameters" "Analyze"
log "resampled.txt"
quit' si_integrator.net

expected=$'Interpolation degree (in z): 2
Allocated 1200 bytes (polynomials)
Allocated 4256 bytes (equations)
Analyzing...1 0 
Interpolating the denominator
Condition number:  4.0E+0000
Interpolating the 12 numerators of the normal network............
Interpolating the 12 numerators of the adjoint network............
Denominator:
-1.000000000000E+0000 z^(0       )
 1.000000000000E+0000 z^(1       )
Partial numerator N(5,1,2):
-2.500000000000E-0001 z^(1/2     )
Partial numerator N(4,1,2):
Zero
Global numerator N(5):
 0.000000000000E+0000 z^(0       )
-2.500000000000E-0001 z^(1/2     )
-2.500000000000E-0001 z^(1       )'
got="$(lines first.txt | sed -n '/^Interpolation degree/,$p')"
[ "$got" = "$expected" ] || fail "first analysis:
$got"

# A second "Analyze" with the same parameters lists the denominator again and samples
# nothing; a new radius makes it sample again.
extra="$(lines again.txt | tail -n +$(( $(lines first.txt | wc -l) + 1 )))"
[ "$extra" = $'Denominator:\n-1.000000000000E+0000 z^(0       )\n 1.000000000000E+0000 z^(1       )' ] ||
  fail "repeated analysis: $extra"
[ "$(lines resampled.txt | grep -c '^Interpolation degree (in z): 2')" = 2 ] ||
  fail "no new sampling after the radius changed"

# A floating node stops the first sample; 32 as the estimated order stops after the
# degree line.
printf '2 node 2 is touched by nothing\nR1 1 0 1\nI1 0 1 1\n' > floating.net
run_to_fatal_error 'exitlog "exit.txt"
field "Netlist File" "Number of phases" "1"
press "Netlist File" "Read"
press "Analysis and Sampling Parameters" "Analyze"' floating.net "System determinant too small"
[ "$(lines exit.txt | tail -n 4)" = $'Analyzing...1 \n* Error: System determinant too small\n\nTouch any key to interrupt...' ] ||
  fail "floating node: $(lines exit.txt | tail -n 4)"

run_to_fatal_error 'exitlog "exit.txt"
press "Netlist File" "Read"
field "Analysis and Sampling Parameters" "Estimated complexity order" "32"
press "Analysis and Sampling Parameters" "Analyze"' si_integrator.net "The maximum degree is 31"
[ "$(lines exit.txt | tail -n 5)" = $'Interpolation degree (in z): 64\n\n* Error: The maximum degree is 31\n\nTouch any key to interrupt...' ] ||
  fail "order 32: $(lines exit.txt | tail -n 5)"
# A radius without a logarithm and a dispersion factor that would clear the whole
# denominator are refused before anything is sampled.
run 'press "Netlist File" "Read"
field "Analysis and Sampling Parameters" "Interpolation circle radius" "0"
press "Analysis and Sampling Parameters" "Analyze"
field "Analysis and Sampling Parameters" "Interpolation circle radius" "1.1"
field "Analysis and Sampling Parameters" "Polynomial dispersion factor" "0.5"
press "Analysis and Sampling Parameters" "Analyze"
log "refused.txt"
quit' si_integrator.net
[ "$(lines refused.txt | tail -n 2)" = $'* Interpolation circle radius must be positive\n* Polynomial dispersion factor must be at least 1' ] ||
  fail "refusals: $(lines refused.txt | tail -n 2)"
echo "analysis sessions passed"
