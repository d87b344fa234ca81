#!/usr/bin/env bash
# Builds Tavrik and opens the converter's window with the given arguments as its command line
# (the first argument is the input file). The command-line converter is build/bin/tavrik-cli.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/build.sh" default run
exec "$root/build/bin/tavrik" "$@"
