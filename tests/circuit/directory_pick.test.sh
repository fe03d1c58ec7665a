#!/bin/bash
# A netlist picked in the Directory window by clicking its name is read; a press below the
# last name picks nothing.
# Arguments: the program, the source directory.
set -u
bliv=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/circuits"
cp "$source/examples/memory_cell.net" "$work/circuits/cell.net"
cat > "$work/pick.script" <<SCRIPT
field "Netlist File" "Filename" "elsewhere"
menu "directory"
field "Directory" "Mask" "circuits/*.net"
click "Directory" 10 40
press "Netlist File" "Read"
menu "netlist"
click "Directory" 10 3
press "Netlist File" "Read"
log "log.txt"
quit
SCRIPT
cd "$work" || exit 1
if ! "$bliv" --headless --script pick.script > out.txt 2>&1; then
    echo "the session failed"; cat out.txt; exit 1
fi
tr -d '\r' < log.txt > log.lf
for line in "* File elsewhere.net not found" "Reading file circuits/cell.net" \
    "M1: 1(d),2(g),0(s),1(Gm),0.01(Gds)" "Maximum complexity order (in z): 1"; do
    if ! grep -qxF -- "$line" log.lf; then
        echo "missing in the log: $line"; cat log.lf; exit 1
    fi
done
