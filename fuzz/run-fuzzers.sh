#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz for a bounded time, all at once, on its seed corpus
# (scripts/make-fuzz-corpus.py) and what it found before. Fails on any finding: a crash, a
# broken property, a sanitizer report, a leak or a time-out. Prints each target's executions
# and coverage and keeps them in build-fuzz/fuzz-summary.txt.
#   fuzz/run-fuzzers.sh [SECONDS]   (default 60 per target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bin=build-fuzz/bin
corpus=build-fuzz/corpus
logs=build-fuzz/fuzz-logs
artifacts=build-fuzz/fuzz-artifacts
mkdir -p "$logs" "$artifacts"
scripts/make-fuzz-corpus.py "$corpus" >/dev/null

targets=()
for path in "$bin"/fuzz_*; do [ -x "$path" ] && targets+=("$(basename "$path")"); done
[ ${#targets[@]} -gt 0 ] || { echo "run-fuzzers: no fuzz targets in $bin" >&2; exit 1; }

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$corpus/$target/found" "$corpus/$target/seed"
  # The largest input a target needs: a point data file (64048 bytes) and a little more.
  "$bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$corpus/$target/found" "$corpus/$target/seed" >"$logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
summary=build-fuzz/fuzz-summary.txt
: >"$summary"
for k in "${!targets[@]}"; do
  target=${targets[$k]}
  status=0
  wait "${pids[$k]}" || status=$?
  log="$logs/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+)\/.*/\1 edges, \2 features, \3 corpus inputs/p' <<<"$done_line")
  line="$target: ${runs:-?} executions in ${seconds}s, ${cov:-coverage not reported}, exit $status"
  echo "$line" | tee -a "$summary"
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "---- $target found a fault (inputs kept in $artifacts):" >&2
    grep -E 'property broken|ERROR:|SUMMARY:|runtime error' "$log" | head -20 >&2 || true
    tail -40 "$log" >&2
  fi
done
exit "$failed"
