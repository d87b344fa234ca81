#!/usr/bin/env bash
# Builds the Debian package from debian/ with dpkg-buildpackage (a release build, stripped,
# linked against the system's libraries): build-release/tavrik_VERSION_ARCH.deb, to install with
# `sudo apt install ./build-release/tavrik_*.deb`. The build runs in a copy of the tree inside
# build-release/, so that neither the tree nor its parent folder gets the build's files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
out=build-release
version=$(dpkg-parsechangelog -S Version)
project_version=$(sed -n 's/^project(Tavrik VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
if [ "$version" != "$project_version" ]; then
  echo "package-deb: debian/changelog is at $version, CMakeLists.txt at $project_version" >&2
  exit 1
fi
src="$out/source/tavrik-$version"
rm -rf "$out/source"
mkdir -p "$src"
tar -c --exclude='./build' --exclude='./build-*' --exclude='./.git' --exclude='./dist/*.zip' \
    --exclude='./dist/*.msi' --exclude='./obj-*' . | tar -x -C "$src"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=${TAVRIK_JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}" \
   dpkg-buildpackage -b -us -uc)
rm -f "$out"/tavrik_*.deb
mv "$out"/source/tavrik_*.deb "$out"/
rm -rf "$out/source"
ls "$out"/tavrik_*.deb
