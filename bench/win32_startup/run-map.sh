#!/usr/bin/env bash
# Measures tavrik.exe given a KML of 250 points, from its start to the map dialog showing the 250
# points, beside a whole `tavrik-cli.exe convert --datum wgs84` of that KML, alternated, under
# Wine in the window tests' session, on what is already built in build-windows/bin. Goal: at most
# 50 ms more. Then the dialog alone: tavrik.exe started with a KML of one point, the KML of 250
# dropped on its map dialog, from the drop to the 251 rows shown and the program idle, beside the
# same conversion. Last, a check toggled and a sort on the 250 rows of the map dialog's points
# list, beside that drop; and the same changes answered by tavrik.exe's map dialog itself (a click
# on the first row's check box, a click on the 名前 header), beside that drop. Goal: no later
# than the drop.
# Usage: bench/win32_startup/run-map.sh [RUNS]   (default 40)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$root/build-windows/bin"
runs="${1:-40}"
for program in tavrik.exe tavrik-cli.exe tavrik-map-list-timer.exe tavrik-map-drop-timer.exe tavrik-list-change-timer.exe tavrik-map-change-timer.exe; do
  if [ ! -f "$bin/$program" ]; then
    echo "bench/win32_startup/run-map.sh: $bin/$program is missing; build first (cmake --build --preset windows)" >&2
    exit 1
  fi
done
work="$(mktemp -d "${TMPDIR:-/tmp}/tavrik-map-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
. "$root/bench/map_inputs.sh"
write_kml "$work/map.kml" 250
write_kml "$work/one.kml" 1
echo "== tavrik.exe map.kml to its map dialog showing 250 points, beside tavrik-cli.exe convert, under Wine"
"$root/tests/win32_window/window_session.sh" "$bin/tavrik-map-list-timer.exe" "$runs" 3 250 \
  "Z:$work/map.kml" "Z:$work/map.PNT"
echo
echo "== a KML of 250 points dropped on the map dialog holding 1, to 251 rows shown, beside tavrik-cli.exe convert, under Wine"
"$root/tests/win32_window/window_session.sh" "$bin/tavrik-map-drop-timer.exe" "$runs" 3 251 \
  "Z:$work/one.kml" "Z:$work/map.kml" "Z:$work/map.PNT"
echo
echo "== a check toggled and a sort on the points list's 250 rows, beside the drop of the KML of 250, under Wine"
"$root/tests/win32_window/window_session.sh" "$bin/tavrik-list-change-timer.exe" "$runs" 3 250 \
  "Z:$work/one.kml" "Z:$work/map.kml"
echo
echo "== a check toggled and a sort answered by tavrik.exe's map dialog on its 250 rows, beside the drop of the KML of 250, under Wine"
"$root/tests/win32_window/window_session.sh" "$bin/tavrik-map-change-timer.exe" "$runs" 3 250 \
  "Z:$work/map.kml" "Z:$work/one.kml"
