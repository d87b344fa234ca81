#!/usr/bin/env bash
# Configures (once) and builds one preset, "default" unless named, after installing what the
# job needs (scripts/install-deps.sh). The job follows from the preset unless given:
#   scripts/build.sh [PRESET [JOB]]
# The job "run" builds only the two programs, so that it needs neither the test libraries nor
# the benchmark's.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
case "$preset" in
  default) job=${2:-test} ;;
  *) job=${2:-$preset} ;;
esac
scripts/install-deps.sh "$job"
if [ "$preset" = default ]; then dir=build; else dir="build-$preset"; fi

if [ "$job" = run ]; then
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake --preset "$preset" -DTAVRIK_BUILD_TESTS=OFF -DTAVRIK_BUILD_BENCH=OFF >/dev/null
  fi
  exec cmake --build --preset "$preset" --target tavrik tavrik-cli
fi

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake --preset "$preset" >/dev/null
elif [ "$job" = test ] && grep -q '^TAVRIK_BUILD_TESTS:BOOL=OFF$' "$dir/CMakeCache.txt"; then
  # Configured by a "run" job: back to the preset's own choices.
  cmake --preset "$preset" -UTAVRIK_BUILD_TESTS -UTAVRIK_BUILD_BENCH >/dev/null
fi
cmake --build --preset "$preset"
