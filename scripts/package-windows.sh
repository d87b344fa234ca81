#!/usr/bin/env bash
# Builds the Windows executables (preset windows) with their package folder and installer, and
# writes dist/tavrik-<version>-windows-x64.zip (the folder: both programs, the Japanese read-me,
# the licence and a sample) and dist/tavrik-<version>-windows-x64.msi (dist/windows/tavrik.wxs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh windows

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
[ -n "$version" ] || { echo "package-windows: no project version in build-windows" >&2; exit 1; }
name="tavrik-$version-windows-x64"
package=build-windows/package
msi="build-windows/msi/$name.msi"
for file in tavrik.exe tavrik-cli.exe お読みください.txt LICENSE.txt sample.mem; do
  [ -f "$package/$file" ] || { echo "package-windows: $package/$file was not built" >&2; exit 1; }
done
[ -f "$msi" ] || { echo "package-windows: $msi was not built" >&2; exit 1; }

mkdir -p dist
cp "$msi" "dist/$name.msi"
zip_path="$PWD/dist/$name.zip"
rm -f "$zip_path"
# Python's zipfile marks the Japanese file name as UTF-8, which Windows' Explorer reads.
python3 - "$zip_path" "$name" "$package" <<'PY'
import os, sys, zipfile
target, folder, package = sys.argv[1:]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
    for entry in sorted(os.listdir(package)):
        archive.write(os.path.join(package, entry), f"{folder}/{entry}")
PY
echo "$zip_path"
echo "$PWD/dist/$name.msi"
