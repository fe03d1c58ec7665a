#!/bin/bash
# How a read ends when the netlist is wrong: a structural error is a fatal error that names
# the line (status 4, the log and standard error show it), a malformed number the run-time
# exit 106 with the file and line on standard error, a missing file only a notice.
# Arguments: the program, the source directory.
set -u
bliv=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf '2 zero resistance\nR1 1 0 1\nR2 1 2 0\n' > zero.net
printf '2 unit suffix\nR1 1 0 1k\n' > suffix.net

session() {  # name, netlist entry
    cat > "$1.script" <<SCRIPT
exitlog "$1.log"
field "Netlist File" "Filename" "$2"
press "Netlist File" "Read"
quit
SCRIPT
    "$bliv" --headless --script "$1.script" > "$1.out" 2> "$1.err"
    echo $? > "$1.status"
    tr -d '\r' < "$1.log" > "$1.lf"
}
expect() {  # file, line
    if ! grep -qxF -- "$2" "$1"; then
        echo "missing in $1: $2"; cat "$1"; exit 1
    fi
}

session zero zero
[ "$(cat zero.status)" = 4 ] || { echo "fatal error: status $(cat zero.status)"; exit 1; }
expect zero.err "* Error: R2: 1(a),2(b),0(R): Zero value"
expect zero.lf "R1: 1(a),0(b),1(R)"
expect zero.lf "* Error: R2: 1(a),2(b),0(R): Zero value"
expect zero.lf "Touch any key to interrupt..."

session suffix suffix
[ "$(cat suffix.status)" = 106 ] || { echo "malformed number: status $(cat suffix.status)"; exit 1; }
grep -q "Invalid numerical format" suffix.out || { echo "no exit message"; cat suffix.out; exit 1; }
expect suffix.err 'suffix.net:2: malformed number in "R1 1 0 1k"'
expect suffix.lf "Reading file suffix.net"

session missing missing
[ "$(cat missing.status)" = 0 ] || { echo "missing file: status $(cat missing.status)"; exit 1; }
expect missing.lf "* File missing.net not found"
if grep -q "^Reading file" missing.lf; then echo "a missing file was read"; exit 1; fi
exit 0
