#!/usr/bin/env bash
# Writes the demonstration session for a netlist to standard output: examples/demo.script
# with the number of phases and the output node that the netlist's first line names, as the
# examples' first lines do ("read with 3 phases; output node 6"). What the line does not
# name keeps the form's default.
# Argument: the netlist as the program is given it (".net" may be left out).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
netlist="${1:-}"
[ -f "$netlist" ] || netlist="$netlist.net"
header="$(head -n 1 "$netlist" 2>/dev/null || true)"
phases="$(sed -n 's/.*read with \([0-9][0-9]*\) phases.*/\1/p' <<< "$header")"
node="$(sed -n 's/.*output node \([0-9][0-9]*\).*/\1/p' <<< "$header")"
while IFS= read -r line; do
  case "$line" in
    'press "Netlist File" "Read"')
      [ -z "$phases" ] || echo "field \"Netlist File\" \"Number of phases\" \"$phases\"" ;;
    'press "Numerator Parameters" "List"')
      [ -z "$node" ] || echo "field \"Numerator Parameters\" \"Output node\" \"$node\"" ;;
  esac
  printf '%s\n' "$line"
done < "$here/examples/demo.script"
