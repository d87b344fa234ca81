#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb, on the first free display) under a
# real window manager (openbox), as people run the window, and stops both afterwards:
#   with_window_manager.sh COMMAND [ARG...]
# The command gets DISPLAY and QT_QPA_PLATFORM=xcb; its exit status is the script's. A missing
# tool, or a server or window manager that does not come up within a few seconds, fails at once
# with the reason.
set -uo pipefail

fail() {
  echo "with_window_manager: $*" >&2
  exit 1
}

for tool in Xvfb openbox wmctrl; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done
[ $# -gt 0 ] || fail "no command given"

work=$(mktemp -d)
xvfb_pid=
wm_pid=
stop() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT

# Xvfb chooses the display itself and writes its number once it accepts clients. On a machine
# where other suites start and stop servers of their own at the same moment, a display can be
# gone again before openbox takes it: the pair is started afresh, three times at most.
start_display() {
  rm -f "$work/display"
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  display=
  read -r -t 10 display <>"$work/display" || true
  if [ -z "$display" ]; then
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$display"

  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    wmctrl -m >/dev/null 2>&1 && return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/openbox.log" >&2
  return 2
}

started=
for attempt in 1 2 3; do
  if start_display; then
    started=1
    break
  fi
  echo "with_window_manager: attempt $attempt: no window manager on ${DISPLAY:-a display}" >&2
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  wm_pid= xvfb_pid=
done
[ -n "$started" ] || fail "Xvfb and openbox did not come up in three attempts"
echo "with_window_manager: $(wmctrl -m | head -1) on $DISPLAY" >&2

QT_QPA_PLATFORM=xcb "$@"
