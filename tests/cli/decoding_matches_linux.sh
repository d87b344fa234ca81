#!/usr/bin/env bash
# tavrik-cli.exe decodes names as the Linux tavrik-cli does: memory point files whose names hold
# every code page 932 double-byte code (valid or not) and every byte from 0x80 on are listed
# by both, converted, and the point data files inspected by both; the outputs must be the same.
# Usage: decoding_matches_linux.sh LINUX_CLI WINDOWS_CLI WINE_RUNNER
# Exits 77 (skipped) when the Linux program has not been built.
set -euo pipefail
linux_cli=$1 windows_cli=$2 wine_run=$3
if [ ! -x "$linux_cli" ]; then
  echo "skipped: $linux_cli is not built (the default preset builds it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
import struct
codes = [bytes([lead, trail]) for lead in [*range(0x81, 0xA0), *range(0xE0, 0xFD)] for trail in range(0x40, 0xFD)]
names = [b"".join(codes[i:i + 8]) for i in range(0, len(codes), 8)]
names += [bytes(range(first, first + 16)) for first in range(0x80, 0x100, 16)]
for number, first in enumerate(range(0, len(names), 100)):
    image = bytearray(10804)
    for i, name in enumerate(names[first:first + 100]):
        record = 4 + i * 108
        image[record] = 1
        struct.pack_into(">II", image, record + 8, (139 * 3600) << 10, (35 * 3600) << 10)
        image[record + 24:record + 24 + len(name)] = name
    open(f"names{number:02d}.mem", "wb").write(bytes(image))
PY

failures=0
for mem in names*.mem; do
  pnt=${mem%.mem}.PNT
  "$linux_cli" convert -o "$pnt" "$mem" >/dev/null
  for command in "list $mem" "inspect $pnt"; do
    status=0
    # shellcheck disable=SC2086
    "$linux_cli" $command >linux.txt 2>&1 || status=$?
    echo "exit status $status" >>linux.txt
    status=0
    # shellcheck disable=SC2086
    "$wine_run" "$windows_cli" $command >windows.txt 2>&1 || status=$?
    echo "exit status $status" >>windows.txt
    if ! cmp -s linux.txt windows.txt; then
      echo "tavrik-cli $command differs between Linux and Windows:"
      diff linux.txt windows.txt | head -20
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ] && echo "list and inspect agree on $(ls names*.mem | wc -l) files"
[ "$failures" -eq 0 ]
