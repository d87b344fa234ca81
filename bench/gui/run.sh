#!/usr/bin/env bash
# Measures the desktop window's start-up (program start to main window shown) and peak memory
# beside a bare Qt 6 dialog holding the same widgets, on what is already built in build/bin
# (it builds nothing). Goal: within 1.2x in both.
# Runs offscreen unless QT_QPA_PLATFORM says otherwise (e.g. QT_QPA_PLATFORM=xcb under Xvfb).
# Usage: bench/gui/run.sh [RUNS]   (timed runs of each program, default 100)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$root/build/bin"
runs="${1:-100}"

for program in tavrik-gui-probe tavrik-gui-floor tavrik-gui-startup-timer; do
  if [ ! -x "$bin/$program" ]; then
    echo "bench/gui/run.sh: $bin/$program is missing; build first (cmake --build --preset default)" >&2
    exit 1
  fi
done

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
work="$(mktemp -d "${TMPDIR:-/tmp}/tavrik-gui-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "== start-up to the main window shown, $runs interleaved runs each ($QT_QPA_PLATFORM)"
echo "   subject: the desktop program (tavrik) up to its main window"
echo "   floor:   a bare Qt 6 dialog with the same widgets"
"$bin/tavrik-gui-startup-timer" "$runs" 5 -- "$bin/tavrik-gui-probe" -- "$bin/tavrik-gui-floor"
