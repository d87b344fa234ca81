#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Idempotent and silent when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  # The XML parser of the GPX and KML readers.
  libexpat1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  util-linux
  gpsbabel libxml2-utils proj-bin
  # The desktop window: Qt 6 Widgets, Qt's own texts in Japanese, the dialogs' Japanese Gothic.
  qt6-base-dev qt6-translations-l10n fonts-ipafont-gothic
  # Checks of the desktop entry and the MIME type.
  desktop-file-utils shared-mime-info
  # Screenshots and the start-up benchmark of the window on a virtual X display.
  xvfb xauth imagemagick
  # The fuzz targets (libFuzzer in clang's runtime) and the script that makes their seeds.
  clang libclang-rt-dev python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
