#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Idempotent and silent when everything is already there.
# Usage: scripts/install-deps.sh [windows]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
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

# windows: the cross build for Windows and its tests under Wine, only when asked for. Wine's
# programs get code page 932 as their ANSI code page from the ja_JP.UTF-8 locale, which is
# generated once the packages are in.
if [ "${1:-}" = windows ]; then
  packages+=(g++-mingw-w64-x86-64-posix wine wine64 locales xvfb)
  # The window tests: Wine's own fonts (the caption buttons' Marlett).
  packages+=(fonts-wine)
  generate_japanese_locale() {
    [ $? -eq 0 ] || return
    locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && return
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
    "${as_root[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    "${as_root[@]}" locale-gen >/dev/null
  }
  trap generate_japanese_locale EXIT
fi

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
