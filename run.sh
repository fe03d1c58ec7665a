#!/usr/bin/env bash
# Builds BLIV (the desktop, the command-line tool and the Python module) and runs the desktop
# on the netlist named (a bundled example when none is named).
# Where no display can be opened it runs the bundled demonstration session headless.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" --target bliv bliv-cli bliv_python
if [ $# -eq 0 ]; then
  # Start among the examples, so the Directory window lists them.
  cd "$here/examples"
  set -- memory_cell.net
fi
# The demonstration reads the netlist with the phases and plots the output node that its
# first line names.
"$here/scripts/demo_script.sh" "${1:-}" > "$here/build/demo.script"
exec "$here/build/bliv" --demo-script "$here/build/demo.script" --demo-output "$here/out" "$@"
