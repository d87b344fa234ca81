#!/usr/bin/env bash
# Runs a Windows program under Wine: wine-run.sh PROGRAM.exe [ARGUMENTS...]
# The Wine prefix lives in the build folder the program belongs to (the nearest folder above it
# with a CMakeCache.txt), or in $TAVRIK_WINEPREFIX. The first run creates it; one persistent
# wineserver then serves every later program, so that each starts in a fraction of a second.
set -euo pipefail
program=$1
shift

if [ -z "${TAVRIK_WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$program")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] || { echo "wine-run: no build folder above $program" >&2; exit 125; }
  TAVRIK_WINEPREFIX="$dir/wine-prefix"
fi
export WINEPREFIX=$TAVRIK_WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or HTML engine installer prompts, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
export WINEARCH=win64

# One creator at a time: the tests run in parallel.
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver -w
fi
# Kept alive for a minute after the last program ends; a second start finds it and leaves
# (status 2). A new server gets the prefix's own processes (services, devices) started here,
# away from the caller's streams: started by the program below they would inherit its output
# pipe and hold it open after the program ended.
# A wineboot that fails (a server that went away meanwhile) is said, and the program still
# started: under `set -e` it ended this script silently, a test failing with no output.
if wineserver -p60 </dev/null >/dev/null 2>&1; then
  wineboot </dev/null >/dev/null 2>&1 || echo "wine-run: wineboot ended with status $?" >&2
fi
flock -u 9
exec 9>&-

exec wine "$program" "$@"
