#!/bin/bash
# Each example read through a scripted session lists exactly its golden message log.
# Arguments: the program, the source directory.
set -u
bliv=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source" || exit 1
status=0
for example in memory_cell:2 si_integrator:2 si_biquad:2 sc_integrator:2 three_phase:3 sc_lowpass:2 si_memory_gate:2; do
    name=${example%:*}
    phases=${example#*:}
    cat > "$work/$name.script" <<SCRIPT
field "Netlist File" "Filename" "examples/$name"
field "Netlist File" "Number of phases" "$phases"
press "Netlist File" "Read"
log "$work/$name.log"
quit
SCRIPT
    if ! "$bliv" --headless --script "$work/$name.script" > "$work/$name.out" 2>&1; then
        echo "$name: the session failed"; cat "$work/$name.out"; status=1; continue
    fi
    # The log from the reading on, with LF line ends.
    tr -d '\r' < "$work/$name.log" | sed -n '/^Reading file /,$p' > "$work/$name.listing"
    if ! diff -u "tests/circuit/golden/$name.log" "$work/$name.listing"; then
        echo "$name: the listing differs from its golden log"; status=1
    fi
done
exit $status
