#!/usr/bin/env bash
# Runs both performance measurements on the binaries already built in build/bin (it builds
# nothing) and prints their ratios:
#   1. the conversion run of a 100-point file in memory beside its floor (zero-filling and
#      copying the 64048-byte image), with Google Benchmark; goal: within 10x;
#   2. one whole `tavrik-cli convert` of a 100-point file beside the floor of a safe write (a
#      process that writes 64048 bytes to a temporary file, flushes it and renames it), timed
#      with hyperfine over repeated runs; goal: within 1.3x.
# Usage: bench/run.sh [ROUNDS [RUNS]]   (default: 5 rounds of 60 timed runs of each process)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$root/build/bin"
rounds="${1:-5}"
runs="${2:-60}"

for program in tavrik_bench tavrik-cli tavrik-bench-input tavrik-safe-write-floor; do
  if [ ! -x "$bin/$program" ]; then
    echo "bench/run.sh: $bin/$program is missing; build first (cmake --build --preset default)" >&2
    exit 1
  fi
done
if ! command -v hyperfine >/dev/null; then
  echo "bench/run.sh: hyperfine is missing; scripts/install-deps.sh installs it" >&2
  exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/tavrik-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

echo "== 1. conversion run in memory (Google Benchmark)"
"$bin/tavrik_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true | tee "$work/memory.txt"
memory_line="$(grep '^conversion run of' "$work/memory.txt")"

echo
echo "== 2. whole processes, $rounds rounds of $runs runs each (hyperfine)"
"$bin/tavrik-bench-input" "$work/points.mem"
# Several rounds, so that a slow spell of the machine (the flushes to disk vary most) weighs on
# all three programs alike rather than on whichever hyperfine happened to be timing.
for round in $(seq 1 "$rounds"); do
  hyperfine -N --warmup 10 --runs "$runs" --style none --export-csv "$work/round$round.csv" \
    -n "tavrik-cli convert" "'$bin/tavrik-cli' convert -o '$work/cli.PNT' '$work/points.mem'" \
    -n "safe write floor" "'$bin/tavrik-safe-write-floor' '$work/floor.PNT'" \
    -n "safe write floor + folder flush" "'$bin/tavrik-safe-write-floor' --sync-folder '$work/floor2.PNT'"
done

# The converter really wrote its file.
"$bin/tavrik-cli" inspect "$work/cli.PNT" >/dev/null

echo
echo "== ratios"
echo "1. $memory_line"
# hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds). Per round the
# median of each program; the ratios of the rounds' medians, then their median.
awk -F, '
  FNR == 1 { round++; next }
  { median[round, FNR - 1] = $4; low[FNR - 1] = (round == 1 || $7 < low[FNR - 1]) ? $7 : low[FNR - 1] }
  function middle(values, n,    i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (values[j] < values[i]) { t = values[i]; values[i] = values[j]; values[j] = t }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  END {
    for (r = 1; r <= round; r++) {
      cli[r] = median[r, 1]; floor[r] = median[r, 2]; folder[r] = median[r, 3]
      toFloor[r] = median[r, 1] / median[r, 2]; toFolder[r] = median[r, 1] / median[r, 3]
      printf "   round %d: tavrik-cli %.3f ms, floor %.3f ms, floor + folder flush %.3f ms (medians)\n", r, cli[r] * 1000, floor[r] * 1000, folder[r] * 1000
    }
    printf "2. tavrik-cli convert / safe write floor: %.2f (median of the rounds), %.2f (fastest runs); goal: at most 1.3\n", middle(toFloor, round), low[1] / low[2]
    printf "   beside a floor that also flushes the folder, as the converter does: %.2f\n", middle(toFolder, round)
  }' $(for round in $(seq 1 "$rounds"); do echo "$work/round$round.csv"; done)
