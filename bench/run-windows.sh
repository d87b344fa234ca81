#!/usr/bin/env bash
# Times one whole `tavrik-cli.exe convert` of a 100-point file under Wine beside the Windows
# floor of a safe write (tavrik-safe-write-floor.exe: 64048 bytes to a temporary file,
# FlushFileBuffers, MoveFileExW over the target), interleaved, and prints the ratio; goal:
# within 1.3x. Both run under the same Wine, so its start-up is in both times.
# Uses the binaries already built: build-windows/bin (preset windows) and, for the timer and
# the input file, build/bin (preset default). Usage: bench/run-windows.sh [RUNS] (default 200)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux_bin="$root/build/bin"
windows_bin="$root/build-windows/bin"
runs="${1:-200}"

for program in "$linux_bin/tavrik-process-timer" "$linux_bin/tavrik-bench-input" \
               "$windows_bin/tavrik-cli.exe" "$windows_bin/tavrik-safe-write-floor.exe"; do
  if [ ! -f "$program" ]; then
    echo "bench/run-windows.sh: $program is missing; build the default and windows presets first" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/tavrik-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$linux_bin/tavrik-bench-input" "$work/points.mem"

# The prefix and its persistent server come from the runner the tests use; the timed
# programs then start through wine itself.
"$root/cmake/wine-run.sh" "$windows_bin/tavrik-cli.exe" --version >/dev/null
export WINEPREFIX="$root/build-windows/wine-prefix" WINEDEBUG=-all
wine=$(command -v wine)

echo "== tavrik-cli.exe convert under Wine, $runs interleaved runs each"
echo "   1: tavrik-cli.exe convert -o OUT.PNT IN.mem (100 points)"
echo "   2: safe write floor (64048 bytes to a temporary file, FlushFileBuffers, MoveFileExW)"
"$linux_bin/tavrik-process-timer" "$runs" 10 \
  -- "$wine" "$windows_bin/tavrik-cli.exe" convert -o "Z:$work/cli.PNT" "Z:$work/points.mem" \
  -- "$wine" "$windows_bin/tavrik-safe-write-floor.exe" "Z:$work/floor.PNT" | tee "$work/processes.txt"
# The converter really wrote its file.
"$linux_bin/tavrik-cli" inspect "$work/cli.PNT" >/dev/null

echo
sed -n 's/^ratio 1\/2: \([0-9.]*\).*/tavrik-cli.exe convert \/ safe write floor under Wine: \1 (goal: at most 1.3)/p' \
  "$work/processes.txt"
