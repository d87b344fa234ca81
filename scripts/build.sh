#!/usr/bin/env bash
# Configures (once) and builds one preset, "default" unless named, after installing what the
# job needs (scripts/install-deps.sh). The job follows from the preset unless given:
#   scripts/build.sh [PRESET [JOB]]
# The job "run" builds only the two programs, so that it needs neither the test libraries nor
# the benchmark's. TAVRIK_WARNINGS_AS_ERRORS=ON (as CI sets it) makes a warning in our code
# fail the build, a build folder configured otherwise included.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
case "$preset" in
  default) job=${2:-test} ;;
  *) job=${2:-$preset} ;;
esac
scripts/install-deps.sh "$job"
if [ "$preset" = default ]; then dir=build; else dir="build-$preset"; fi

werror=()
if [ -n "${TAVRIK_WARNINGS_AS_ERRORS:-}" ]; then
  werror=(-DTAVRIK_WARNINGS_AS_ERRORS="$TAVRIK_WARNINGS_AS_ERRORS")
  if [ -f "$dir/CMakeCache.txt" ] &&
     ! grep -qx "TAVRIK_WARNINGS_AS_ERRORS:BOOL=$TAVRIK_WARNINGS_AS_ERRORS" "$dir/CMakeCache.txt"; then
    cmake -S . -B "$dir" "${werror[@]}" >/dev/null
  fi
fi

if [ "$job" = run ]; then
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake --preset "$preset" -DTAVRIK_BUILD_TESTS=OFF -DTAVRIK_BUILD_BENCH=OFF "${werror[@]}" >/dev/null
  fi
  exec cmake --build --preset "$preset" --target tavrik tavrik-cli
fi

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake --preset "$preset" "${werror[@]}" >/dev/null
elif [ "$job" = test ] && grep -q '^TAVRIK_BUILD_TESTS:BOOL=OFF$' "$dir/CMakeCache.txt"; then
  # Configured by a "run" job: back to the preset's own choices.
  cmake --preset "$preset" -UTAVRIK_BUILD_TESTS -UTAVRIK_BUILD_BENCH >/dev/null
fi
cmake --build --preset "$preset"
