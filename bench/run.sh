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
#
# bench/run.sh map [RUNS] measures instead whole `tavrik-cli convert --datum tokyo` runs of map
# files beside their floors, alternated, on two pinned processors where taskset is there, with
# the processor times: a GPX of 250 points (goal 1.2x) and one of 100,000 with --first 250
# (goal 1.5x), a KML of 250 points (goal 1.2x) and one of 170,000 (64 MiB) with --first 250
# (goal 1.5x) beside tavrik-map-read-floor (a C program: expat with handlers that only collect
# the positions and names of the <wpt>s or <Placemark>s, then the same safe write) and beside
# that floor with the shared C++ runtime loaded (the goal of 250 points is 1.2x of that one);
# the GPX of 250 and 100,000 points as CSV in code
# page 932 beside tavrik-csv-read-floor (C: the rows split, the names kept converted by iconv,
# the same safe write) and beside that floor with the shared C++ runtime loaded (goals 1.2x of
# that one for the 250 points, 1.5x of the floor for the 100,000). RUNS (default 200) for the
# small files, a tenth for the large. TAVRIK_CLI=PATH measures another tavrik-cli, such as the
# packaged one (build-release/debian/tavrik/usr/bin/tavrik-cli).
# Then, where tavrik-geojson-read-floor was built (libsimdjson-dev), a GeoJSON of 250 points
# (goal 1.2x) and one of 64 MiB with --first 250 (goal 1.5x) beside it: simdjson's on-demand
# parse of the collection, then the same safe write.
# Last, without a floor, the 100,000-point GPX with --first 250 and --near beside the same
# conversion without --near (goal 1.2x).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$root/build/bin"

if [ "${1:-}" = map ]; then
  runs="${2:-200}"
  large=$(( runs / 10 > 3 ? runs / 10 : 3 ))
  for program in tavrik-cli tavrik_gpx_bench tavrik-map-read-floor tavrik-map-read-floor-cxx tavrik-csv-read-floor \
      tavrik-csv-read-floor-cxx tavrik-process-timer; do
    [ -x "$bin/$program" ] || { echo "bench/run.sh: $bin/$program is missing; build first" >&2; exit 1; }
  done
  cli="${TAVRIK_CLI:-$bin/tavrik-cli}"
  work="$(mktemp -d "${TMPDIR:-/tmp}/tavrik-bench-XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  pin=()
  if command -v taskset >/dev/null; then pin=(taskset -c "$(( $(nproc) - 2 )),$(( $(nproc) - 1 ))"); fi
  "$bin/tavrik_gpx_bench" --write-input "$work/250.gpx"
  "$bin/tavrik_gpx_bench" --write-input "$work/100000.gpx" 100000
  "$bin/tavrik_gpx_bench" --write-kml "$work/250.kml"
  "$bin/tavrik_gpx_bench" --write-kml "$work/170000.kml" 170000 # 66,766,991 bytes
  "$bin/tavrik_gpx_bench" --write-csv "$work/250.csv"
  "$bin/tavrik_gpx_bench" --write-csv "$work/100000.csv" 100000
  measure() { # TITLE RUNS INPUT OPTIONS... -- FLOOR COMMANDS...
    local title="$1" count="$2" input="$3"
    shift 3
    local options=()
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift # the options' end; the floors follow, each after its own --
    echo
    echo "== $title ($count alternated runs; load average: $(cut -d' ' -f1-3 /proc/loadavg))"
    "${pin[@]}" "$bin/tavrik-process-timer" "$count" $(( count / 10 + 1 )) \
      -- "$cli" convert --datum tokyo "${options[@]}" -o "$work/cli.PNT" "$work/$input" "$@"
    "$bin/tavrik-cli" inspect "$work/cli.PNT" >/dev/null
  }
  measure "GPX of 250 points / floor, / floor with the C++ runtime (goal 1.2)" "$runs" 250.gpx \
    -- -- "$bin/tavrik-map-read-floor" gpx "$work/250.gpx" "$work/floor.PNT" \
    -- "$bin/tavrik-map-read-floor-cxx" gpx "$work/250.gpx" "$work/floor-cxx.PNT"
  measure "GPX of 100,000 points, --first 250 / floor (goal 1.5)" "$large" 100000.gpx --first 250 \
    -- -- "$bin/tavrik-map-read-floor" gpx "$work/100000.gpx" "$work/floor.PNT"
  measure "KML of 250 points / floor, / floor with the C++ runtime (goal 1.2)" "$runs" 250.kml \
    -- -- "$bin/tavrik-map-read-floor" kml "$work/250.kml" "$work/floor.PNT" \
    -- "$bin/tavrik-map-read-floor-cxx" kml "$work/250.kml" "$work/floor-cxx.PNT"
  measure "KML of 170,000 points (64 MiB), --first 250 / floor (goal 1.5)" "$large" 170000.kml --first 250 \
    -- -- "$bin/tavrik-map-read-floor" kml "$work/170000.kml" "$work/floor.PNT"
  measure "CSV of 250 points in code page 932 / floor, / floor with the C++ runtime (goal 1.2)" "$runs" 250.csv \
    -- -- "$bin/tavrik-csv-read-floor" "$work/250.csv" "$work/floor.PNT" \
    -- "$bin/tavrik-csv-read-floor-cxx" "$work/250.csv" "$work/floor-cxx.PNT"
  measure "CSV of 100,000 points in code page 932, --first 250 / floor (goal 1.5), / floor with the C++ runtime" \
    "$large" 100000.csv --first 250 \
    -- -- "$bin/tavrik-csv-read-floor" "$work/100000.csv" "$work/floor.PNT" 250 \
    -- "$bin/tavrik-csv-read-floor-cxx" "$work/100000.csv" "$work/floor-cxx.PNT" 250
  if [ -x "$bin/tavrik-geojson-read-floor" ]; then
    "$bin/tavrik_gpx_bench" --write-geojson "$work/250.geojson"
    "$bin/tavrik_gpx_bench" --write-geojson "$work/64mib.geojson" 270000 # 66,146,944 bytes
    measure "GeoJSON of 250 points / simdjson floor (goal 1.2)" "$runs" 250.geojson \
      -- -- "$bin/tavrik-geojson-read-floor" "$work/250.geojson" "$work/floor.PNT"
    measure "GeoJSON of 64 MiB, --first 250 / simdjson floor (goal 1.5)" "$large" 64mib.geojson --first 250 \
      -- -- "$bin/tavrik-geojson-read-floor" "$work/64mib.geojson" "$work/floor.PNT"
  fi
  measure "GPX of 100,000 points, --first 250: with --near / without it (goal 1.2)" "$large" 100000.gpx \
    --first 250 --near 35.681236,139.767125 \
    -- -- "$cli" convert --datum tokyo --first 250 -o "$work/first.PNT" "$work/100000.gpx"
  exit 0
fi

# bench/run.sh batch [RUNS] times one `tavrik-cli convert` of 200 memory point files (each
# written beside its input) beside tavrik-safe-write-batch-floor (bench/safe_write_batch_floor.c:
# the same safe write for each, in C), alternated and pinned; goal: within 1.1x.
# bench/run.sh fresh [RUNS] times `tavrik-cli convert` of a 100-point file written a moment
# before (its time set by touch just before the run) beside the same file written long ago,
# each behind the same small shell: a file just written must cost no more than an old one.
if [ "${1:-}" = batch ] || [ "${1:-}" = fresh ]; then
  mode="$1"
  runs="${2:-30}"
  for program in tavrik-cli tavrik-bench-input tavrik-safe-write-batch-floor tavrik-process-timer; do
    [ -x "$bin/$program" ] || { echo "bench/run.sh: $bin/$program is missing; build first" >&2; exit 1; }
  done
  work="$(mktemp -d "${TMPDIR:-/tmp}/tavrik-bench-XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  pin=()
  if command -v taskset >/dev/null; then pin=(taskset -c "$(( $(nproc) - 2 )),$(( $(nproc) - 1 ))"); fi
  "$bin/tavrik-bench-input" "$work/points.mem"
  echo "== $mode ($runs alternated runs; load average: $(cut -d' ' -f1-3 /proc/loadavg))"
  if [ "$mode" = batch ]; then
    mkdir "$work/cli" "$work/floor"
    for n in $(seq -w 1 200); do cp "$work/points.mem" "$work/cli/p$n.mem"; cp "$work/points.mem" "$work/floor/p$n.mem"; done
    "${pin[@]}" "$bin/tavrik-process-timer" "$runs" 2 \
      -- "$bin/tavrik-cli" convert "$work"/cli/*.mem \
      -- "$bin/tavrik-safe-write-batch-floor" "$work"/floor/*.mem
    "$bin/tavrik-cli" inspect "$work/cli/p200.PNT" >/dev/null
  else
    cp "$work/points.mem" "$work/fresh.mem"
    cp "$work/points.mem" "$work/old.mem"
    touch -d '2000-01-01' "$work/old.mem"
    cd "$work"
    "${pin[@]}" "$bin/tavrik-process-timer" "$runs" 5 \
      -- /bin/sh -c "touch fresh.mem; exec '$bin/tavrik-cli' convert -o fresh.PNT fresh.mem" \
      -- /bin/sh -c "touch other; exec '$bin/tavrik-cli' convert -o old.PNT old.mem"
  fi
  exit 0
fi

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
