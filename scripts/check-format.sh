#!/usr/bin/env bash
# Fails when a tracked C++ source differs from .clang-format (the formatter names each line).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' '*.cc' | xargs -0 clang-format --dry-run -Werror
