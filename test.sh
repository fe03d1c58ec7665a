#!/usr/bin/env bash
# Builds BLIV and runs every test: once in build/, then once more in build-sanitized/ under
# AddressSanitizer (leak check on) and UndefinedBehaviorSanitizer, where the fuzz targets
# also run over their corpora.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
cd "$here/build"
# Every test waits on the state it checks, never on time: a test that fails once fails the run.
ctest --output-on-failure -j "$(nproc)"
"$here/scripts/build-sanitized.sh"
cd "$here/build-sanitized"
ctest --output-on-failure -j "$(nproc)"
