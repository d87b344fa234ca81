#!/usr/bin/env bash
# Runs a command with XDG_RUNTIME_DIR set, as a desktop session sets it. Without it (a
# container, su, a login that is not a desktop session) Qt warns on every start and falls back
# to a folder of its own. Taken in this order: the session's /run/user/UID when the system has
# made it, then runtime-USER in TMPDIR (or /tmp), the name Qt gives it, each only when it is a
# real folder of this user's with mode 0700 (one that someone else made in /tmp is never used);
# else a new private folder.
#   scripts/with-runtime-dir.sh PROGRAM [ARGS...]
set -euo pipefail

private_folder() {
  [ -d "$1" ] && [ ! -L "$1" ] && [ "$(stat -c '%u %a' "$1")" = "$(id -u) 700" ]
}

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  session="/run/user/$(id -u)"
  own="${TMPDIR:-/tmp}/runtime-$(id -un)"
  # mkdir without -p fails on anything that is already there, which is then checked.
  mkdir -m 0700 "$own" 2>/dev/null || true
  for candidate in "$session" "$own"; do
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
