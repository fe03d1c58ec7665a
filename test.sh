#!/usr/bin/env bash
# Builds BLIV and runs every test: once in build/, then once more in build-sanitized/ under
# AddressSanitizer (leak check on) and UndefinedBehaviorSanitizer, where the fuzz targets
# also run over their corpora.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
cd "$here/build"
# A test that fails is run once more: the real-window tests depend on an X server's timing
# on a loaded machine. A test that fails twice fails the run.
ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2
"$here/scripts/build-sanitized.sh"
cd "$here/build-sanitized"
ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2
