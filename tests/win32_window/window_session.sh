#!/usr/bin/env bash
# Runs a Windows test program in a window session of its own: a virtual X display (Xvfb) and a
# Wine prefix of the window tests in the build folder, for Japanese (ja_JP.UTF-8, so the ANSI
# code page is 932), with the dialog and message-box fonts replaced by IPAPGothic and Wine's
# virtual desktop drawing the window frames. Both end with the program.
# Usage: window_session.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
shift

# Listing the tests opens no window.
for argument in "$@"; do
  if [ "$argument" = --gtest_list_tests ]; then exec "$here/../../cmake/wine-run.sh" "$program" "$@"; fi
done

build=$(cd "$(dirname "$program")" && pwd)
while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
[ -f "$build/CMakeCache.txt" ] || { echo "window_session: no build folder above $program" >&2; exit 125; }

# The window tests share one prefix; the installer tests have their own
# (TAVRIK_SESSION_PREFIX). TAVRIK_WINDOW_DPI (e.g. 192 for 2x): a prefix of its own at that resolution, on a screen large
# enough for windows scaled by as much.
dpi=${TAVRIK_WINDOW_DPI:-96}
screen=1024x768
export WINEPREFIX="$build/${TAVRIK_SESSION_PREFIX:-window-test-prefix}"
if [ "$dpi" != 96 ]; then
  WINEPREFIX="$WINEPREFIX-dpi$dpi"
  screen=2048x1536
fi
export WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

exec 9>"$WINEPREFIX.lock"
flock 9

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb=$!
end_session() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$display_file"
}
trap end_session EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "window_session: Xvfb did not start" >&2; exit 125; }
export DISPLAY=":$(head -n1 "$display_file")"

if [ ! -f "$WINEPREFIX/tavrik-window-session" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  # Wine draws the caption buttons with Marlett, which it looks for among the prefix's fonts.
  if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  # The template's font and the faces Wine draws captions, menus and message boxes with.
  for face in "ＭＳ Ｐゴシック" "MS PGothic" "MS UI Gothic" "MS Shell Dlg" "MS Shell Dlg 2" Tahoma; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d IPAPGothic /f >/dev/null 2>&1
  done
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$screen" /f >/dev/null 2>&1
  if [ "$dpi" != 96 ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
      /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  fi
  wineserver -w
  touch "$WINEPREFIX/tavrik-window-session"
fi

status=0
wine "$program" "$@" || status=$?
exit "$status"
