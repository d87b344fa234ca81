#!/usr/bin/env bash
# tavrik-cli.exe on a full disk: Wine drive T: is mapped to a 64 KiB tmpfs that an old output
# file almost fills. Converting onto it must fail with the disk-full cause, leave the old file
# as it was and leave no temporary file behind.
# Usage: full_disk_test.sh WINE_RUNNER WINDOWS_CLI INPUT_MAKER BUILD_DIR
# Exits 77 (skipped) when no tmpfs can be mounted (it takes root).
set -euo pipefail
runner=$1 cli=$2 input_maker=$3 build=$4
prefix=$build/wine-prefix
work=$(mktemp -d)
small=$work/small
drive=$prefix/dosdevices/t:
cleanup() {
  rm -f "$drive"
  mountpoint -q "$small" && umount "$small"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$small"
if ! mount -t tmpfs -o size=64k tmpfs "$small" 2>/dev/null; then
  echo "skipped: no small tmpfs could be mounted for the drive (mounting takes root)"
  exit 77
fi
"$runner" "$cli" --version >/dev/null # the prefix exists from here on
if [ -e "$drive" ]; then echo "drive T: is in use in $prefix" >&2; exit 1; fi
ln -s "$small" "$drive"

"$runner" "$input_maker" "Z:$work/in.mem"
head -c 60000 /dev/zero | tr '\0' '\356' > "$small/out.PNT"
before=$(sha256sum < "$small/out.PNT")

status=0
output=$("$runner" "$cli" convert -o 'T:\out.PNT' "Z:$work/in.mem" 2>&1) || status=$?
echo "$output"
failures=0
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; failures=1; }
case $output in
  *"ファイル T:\\out.PNT の読み書きに失敗しました（ディスクの空きが足りません）"*) ;;
  *) echo "no disk-full report"; failures=1 ;;
esac
[ "$(sha256sum < "$small/out.PNT")" = "$before" ] || { echo "the old file changed"; failures=1; }
[ "$(ls -A "$small")" = out.PNT ] || { echo "left on the drive: $(ls -A "$small")"; failures=1; }
exit "$failures"
