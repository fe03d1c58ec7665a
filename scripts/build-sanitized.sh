#!/usr/bin/env bash
# Configures and builds into build-sanitized/: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, plus the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-sanitized -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLIV_SANITIZE=ON \
      -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-sanitized -j "$(nproc)" "$@"
