#!/usr/bin/env bash
# Builds Tavrik and runs the whole test suite; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/build.sh default test
export QT_QPA_PLATFORM=offscreen
ctest --preset default -j "$(nproc)"
