#!/usr/bin/env bash
# Measures the desktop window's start-up (program start to main window shown) and peak memory
# beside a bare Qt 6 dialog holding the same widgets, on what is already built in build/bin
# (it builds nothing). Goal: within 1.2x in both.
# Then the map dialog given a KML of 250 points, from the program's start to the list showing
# the 250 points, beside a whole `tavrik-cli convert` of that KML (start, reading, conversion,
# safe write, end). Goal: at most 50 ms more. Then the dialog alone: started with a KML of one
# point, the KML of 250 dropped on it, from the drop handed to the dialog to its first paint with
# the 251 rows, beside the same conversion. Last, a check toggled and a sort on 250 rows (all
# selected, Space; a click on a header), from the key or click to the first paint after the
# answer, each beside that drop; then the same changes answered by the map dialog itself (a click
# on the first row's check box, a click on the 名前 header, in tavrik map.kml), beside that drop.
# Goal: no later than the drop.
# Runs offscreen unless QT_QPA_PLATFORM says otherwise (e.g. QT_QPA_PLATFORM=xcb under Xvfb).
# Usage: bench/gui/run.sh [RUNS]   (timed runs of each program, default 100)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$root/build/bin"
runs="${1:-100}"

for program in tavrik-gui-probe tavrik-gui-floor tavrik-gui-startup-timer tavrik-gui-map-probe tavrik-gui-map-drop-probe \
  tavrik-gui-list-change-probe tavrik-gui-map-change-probe tavrik-cli; do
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

. "$root/bench/map_inputs.sh"
write_kml "$work/map.kml" 250
write_kml "$work/one.kml" 1

echo
echo "== map dialog given a KML of 250 points to its list of 250 shown, $runs interleaved runs each"
echo "   subject: the desktop program (tavrik map.kml) up to the map dialog showing 250 rows"
echo "   floor:   tavrik-cli convert --datum wgs84 -o map.PNT map.kml, start to end"
"$bin/tavrik-gui-startup-timer" "$runs" 5 -- "$bin/tavrik-gui-map-probe" "$work/map.kml" \
  -- "$bin/tavrik-cli" convert --datum wgs84 -o "$work/map.PNT" "$work/map.kml"
"$bin/tavrik-cli" inspect "$work/map.PNT" >/dev/null

echo
echo "== a KML of 250 points dropped on the map dialog holding 1, to its 251 rows painted, $runs interleaved runs each"
echo "   subject: tavrik one.kml, from the drop handed to the map dialog to its first paint with 251 rows"
echo "   floor:   tavrik-cli convert --datum wgs84 -o map.PNT map.kml, start to end"
"$bin/tavrik-gui-startup-timer" "$runs" 5 -- "$bin/tavrik-gui-map-drop-probe" 251 "$work/map.kml" "$work/one.kml" \
  -- "$bin/tavrik-cli" convert --datum wgs84 -o "$work/map.PNT" "$work/map.kml"

for change in toggle sort; do
  echo
  echo "== $change on the 250 rows of the map dialog's points list, beside the drop of the KML of 250, $runs interleaved runs each"
  echo "   subject: the points list holding 250 rows, all selected: $change, to the first paint after the rows are replaced"
  echo "   floor:   tavrik one.kml, from the drop of map.kml handed to the map dialog to its first paint with 251 rows"
  "$bin/tavrik-gui-startup-timer" "$runs" 5 -- "$bin/tavrik-gui-list-change-probe" "$change" 250 \
    -- "$bin/tavrik-gui-map-drop-probe" 251 "$work/map.kml" "$work/one.kml"
done

for change in toggle sort; do
  echo
  echo "== $change answered by the map dialog of tavrik map.kml (250 rows), beside the drop of the KML of 250, $runs interleaved runs each"
  echo "   subject: tavrik map.kml, from the click ($change) handed to the points list to the first paint after the dialog's answer"
  echo "   floor:   tavrik one.kml, from the drop of map.kml handed to the map dialog to its first paint with 251 rows"
  "$bin/tavrik-gui-startup-timer" "$runs" 5 -- "$bin/tavrik-gui-map-change-probe" "$change" 250 "$work/map.kml" \
    -- "$bin/tavrik-gui-map-drop-probe" 251 "$work/map.kml" "$work/one.kml"
done
