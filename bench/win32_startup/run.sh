#!/usr/bin/env bash
# Measures tavrik.exe's start-up under Wine (program start to main window shown and idle)
# beside a bare Win32 dialog with the same controls, alternated, on what is already built in
# build-windows/bin (it builds nothing). Goal: within 1.2x.
# Runs in the window tests' session: its own virtual display and Wine prefix.
# Usage: bench/win32_startup/run.sh [RUNS]   (timed runs of each program, default 40)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$root/build-windows/bin"
runs="${1:-40}"
for program in tavrik.exe tavrik-startup-floor.exe tavrik-startup-timer.exe; do
  if [ ! -f "$bin/$program" ]; then
    echo "bench/win32_startup/run.sh: $bin/$program is missing; build first (cmake --build --preset windows)" >&2
    exit 1
  fi
done
echo "== tavrik.exe start-up to the main window shown, under Wine, $runs alternated runs each"
echo "   subject: tavrik.exe (in-memory templates, the shell, the Win32 backend)"
echo "   floor:   a bare Win32 dialog from a resource with the same controls"
exec "$root/tests/win32_window/window_session.sh" "$bin/tavrik-startup-timer.exe" "$runs" 3 \
  tavrik.exe tavrik-startup-floor.exe
