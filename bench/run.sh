#!/usr/bin/env bash
# Runs the performance measurements on the binaries already built in build/bin (it builds
# nothing) and prints their ratios:
#   1. the conversion run of a 100-point file in memory beside its floor (zero-filling and
#      copying the 64048-byte image), with Google Benchmark; goal: within 10x;
#   2. one whole `tavrik-cli convert` of a 100-point file beside the floor of a safe write (a C
#      program, no C++ runtime, that reads the 10804-byte input, writes 64048 bytes to a
#      temporary file, flushes it to disk, renames it and flushes the folder), alternated in one
#      run of repeated rounds, and beside that floor with the shared C++ runtime loaded (what
#      loading it alone costs); goal: within 1.1x;
#   3. reading a 250-point GPX and writing the point data file in memory beside the XML parse
#      alone; goal: within 2x;
#   4. one whole `tavrik-cli convert` of that GPX beside the same floor; goal: within 1.3x.
# Usage: bench/run.sh [RUNS]   (timed runs of each process, default 300)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$root/build/bin"
runs="${1:-300}"

for program in tavrik_bench tavrik_gpx_bench tavrik-cli tavrik-bench-input tavrik-safe-write-floor \
    tavrik-safe-write-floor-cxx tavrik-process-timer; do
  if [ ! -x "$bin/$program" ]; then
    echo "bench/run.sh: $bin/$program is missing; build first (cmake --build --preset default)" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/tavrik-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

echo "== 1. conversion run in memory (Google Benchmark)"
# Pinned to one processor: moved between processors, the floor (a few microseconds of memset and
# memcpy) jumps between two speeds and the ratio with it.
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "$(( $(nproc) - 1 ))"); fi
"${pin[@]}" "$bin/tavrik_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true | tee "$work/memory.txt"

echo
echo "== 2. whole processes, $runs interleaved runs each"
echo "   1: tavrik-cli convert -o OUT.PNT IN.mem (100 points)"
echo "   2: safe write floor in C (read 10804 bytes, write 64048 to a temporary file, fsync, rename,"
echo "      fsync the folder)"
echo "   3: the same floor with the shared C++ runtime loaded, none of it called"
"$bin/tavrik-bench-input" "$work/points.mem"
"$bin/tavrik-process-timer" "$runs" 20 \
  -- "$bin/tavrik-cli" convert -o "$work/cli.PNT" "$work/points.mem" \
  -- "$bin/tavrik-safe-write-floor" "$work/points.mem" "$work/floor.PNT" \
  -- "$bin/tavrik-safe-write-floor-cxx" "$work/points.mem" "$work/floor-cxx.PNT" | tee "$work/processes.txt"
# The converter really wrote its file.
"$bin/tavrik-cli" inspect "$work/cli.PNT" >/dev/null

echo
echo "== 3. a 250-point GPX read and written as a point data file in memory (Google Benchmark)"
"${pin[@]}" "$bin/tavrik_gpx_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true | tee "$work/gpx-memory.txt"

echo
echo "== 4. whole processes on the 250-point GPX, $runs interleaved runs each"
echo "   1: tavrik-cli convert --datum tokyo -o OUT.PNT IN.gpx"
echo "   2: the safe write floor in C, as in 2 (it reads the first 10804 bytes of the GPX)"
"$bin/tavrik_gpx_bench" --write-input "$work/points.gpx"
"$bin/tavrik-process-timer" "$runs" 20 \
  -- "$bin/tavrik-cli" convert --datum tokyo -o "$work/gpx.PNT" "$work/points.gpx" \
  -- "$bin/tavrik-safe-write-floor" "$work/points.gpx" "$work/floor.PNT" | tee "$work/gpx-processes.txt"
"$bin/tavrik-cli" inspect "$work/gpx.PNT" >/dev/null

echo
echo "== ratios"
sed -n 's/^conversion run of/1. conversion run of/p' "$work/memory.txt"
sed -n 's/^ratio 1\/2: \([0-9.]*\).*/2. tavrik-cli convert \/ safe write floor: \1 (goal: at most 1.1)/p' "$work/processes.txt"
sed -n 's/^ratio 1\/3: \([0-9.]*\).*/   tavrik-cli convert \/ the floor with the C++ runtime loaded: \1/p' "$work/processes.txt"
sed -n 's/^GPX of/3. GPX of/p' "$work/gpx-memory.txt"
sed -n 's/^ratio 1\/2: \([0-9.]*\).*/4. tavrik-cli convert of a 250-point GPX \/ safe write floor: \1 (goal: at most 1.3)/p' "$work/gpx-processes.txt"
