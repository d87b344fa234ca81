#!/usr/bin/env bash
# Runs a command with XDG_RUNTIME_DIR set, as a desktop session sets it. Without it (a
# container, su, a login that is not a desktop session) Qt warns on every start and falls back
# to /tmp/runtime-USER. Taken in this order: the session's own /run/user/UID, then
# /tmp/runtime-USER, each only when it is a real folder of this user's with mode 0700 (a folder
# that someone else made in /tmp is never used), else a new private folder.
#   scripts/with-runtime-dir.sh PROGRAM [ARGS...]
set -euo pipefail

private_folder() {
  [ -d "$1" ] && [ ! -L "$1" ] && [ "$(stat -c '%u %a' "$1")" = "$(id -u) 700" ]
}

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  for candidate in "/run/user/$(id -u)" "/tmp/runtime-$(id -un)"; do
    # mkdir without -p fails on anything that is already there, which is then checked.
    mkdir -m 0700 "$candidate" 2>/dev/null || true
    if private_folder "$candidate"; then
      export XDG_RUNTIME_DIR="$candidate"
      break
    fi
  done
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
  fi
fi
exec "$@"
