#!/usr/bin/env bash
# Runs the tests that depend on timing (labels fault and gui) several times while two busy
# processes per core keep every core loaded, as a machine running many builds is. Not run by
# CI: it takes the whole machine for a while.
#   scripts/test-under-load.sh [ROUNDS]     (5 rounds unless given; JOBS=6 tests at a time)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
jobs=${JOBS:-6}
scripts/build.sh default test
export QT_QPA_PLATFORM=offscreen

busy=()
stop_busy() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_busy EXIT
load=$((2 * $(nproc)))
for _ in $(seq "$load"); do
  (while :; do :; done) &
  busy+=("$!")
done

failed=0
for round in $(seq "$rounds"); do
  echo "== round $round of $rounds, $load busy processes on $(nproc) cores"
  start=$(date +%s)
  if ! ctest --preset default -L 'fault|gui' -j "$jobs"; then
    failed=$((failed + 1))
  fi
  echo "== round $round took $(( $(date +%s) - start )) s"
done
echo "== $failed of $rounds rounds had a failure"
[ "$failed" -eq 0 ]
