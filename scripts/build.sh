#!/usr/bin/env bash
# Configures (once) and builds one preset, "default" unless named; installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
if [ "$preset" = windows ]; then scripts/install-deps.sh windows; else scripts/install-deps.sh; fi
if [ "$preset" = default ]; then dir=build; else dir="build-$preset"; fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset"
