#!/usr/bin/env bash
# Builds the Debian package of a release build, stripped: build-release/tavrik_VERSION_ARCH.deb,
# to install with `sudo apt install ./build-release/tavrik_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
dir=build-release
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTAVRIK_BUILD_TESTS=OFF -DTAVRIK_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir"
(cd "$dir" && cpack -G DEB)
