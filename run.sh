#!/usr/bin/env bash
# Builds Tavrik and runs the converter with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/build.sh" default
exec "$root/build/bin/tavrik-cli" "$@"
