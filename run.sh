#!/usr/bin/env bash
# Builds BLIV and runs it on the netlist named (a bundled example when none is named).
# Where no display can be opened it runs the bundled demonstration session headless.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" --target bliv
if [ $# -eq 0 ]; then
  # Start among the examples, so the Directory window lists them.
  cd "$here/examples"
  set -- memory_cell.net
fi
exec "$here/build/bliv" --demo-script "$here/examples/demo.script" --demo-output "$here/out" "$@"
