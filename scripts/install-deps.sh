#!/usr/bin/env bash
# Installs the Debian packages that the named jobs need, only those missing:
#   run      build the two programs and open the window (./run.sh)
#   test     run, plus the test and benchmark libraries and the outside tools the tests check
#            against (./test.sh; the default when no job is named)
#   asan     the sanitizer build of the whole suite (gcc brings the sanitizers)
#   clang    the whole tree built with clang (the preset clang)
#   fuzz     the libFuzzer targets (clang) and the script that writes their seeds
#   windows  the cross build for Windows and its tests
#   package  the Debian package (scripts/package-deb.sh): dpkg-dev, then what debian/control's
#            Build-Depends names, with apt-get build-dep as for any builder of the package
#   fresh    the check of the README's commands in a fresh Debian root (scripts/fresh-debian-check.sh)
# Idempotent and silent when everything is already there.
set -euo pipefail

packages=()
build_deps=0

# ja_JP.UTF-8 generated unless it is there already; run at exit, after a successful install.
generate_japanese_locale() {
  [ $? -eq 0 ] || return
  locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && return
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
  "${as_root[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  "${as_root[@]}" locale-gen >/dev/null
}

add_job() {
  case "$1" in
    run)
      packages+=(build-essential cmake ninja-build)
      # The XML parser of tavrik-cli's GPX and KML readers, the inflate of its KMZ reader.
      packages+=(libexpat1-dev zlib1g-dev)
      # The desktop window: Qt 6 Widgets with its platform plugins, Qt's own texts in Japanese,
      # the dialogs' Japanese Gothic.
      packages+=(qt6-base-dev qt6-qpa-plugins qt6-translations-l10n fonts-ipafont-gothic)
      ;;
    test)
      add_job run
      packages+=(libgtest-dev libgmock-dev libbenchmark-dev util-linux python3)
      # The JSON parser of the GeoJSON benchmark's floor (bench/geojson_read_floor.cpp).
      packages+=(libsimdjson-dev)
      # The zip programs that make the KMZ tests' archives (zip, zipnote).
      packages+=(zip)
      # Oracles of the GPX export and the datum shift, and Perl's Unicode data, the oracle of the
      # spellings of names.
      packages+=(gpsbabel libxml2-utils proj-bin perl)
      # Checks of the installed files: desktop entry, MIME type, manual pages, AppStream
      # metadata, icons, the Debian package.
      packages+=(desktop-file-utils shared-mime-info man-db groff-base appstream dpkg-dev librsvg2-bin)
      # The Debian package of the build, made from debian/ and checked by lintian.
      packages+=(debhelper lintian)
      # Screenshots and the start-up benchmark of the window on a virtual X display.
      packages+=(xvfb xauth imagemagick)
      # The window tests under a real window manager.
      packages+=(openbox wmctrl)
      # The fault tests of the file layer: a FAT image mounted through FUSE, as on the device's card.
      packages+=(dosfstools fusefat)
      ;;
    asan)
      add_job test
      ;;
    clang)
      add_job test
      packages+=(clang)
      ;;
    fuzz)
      packages+=(build-essential cmake ninja-build clang libclang-rt-dev python3 libexpat1-dev zlib1g-dev)
      ;;
    package)
      packages+=(dpkg-dev)
      build_deps=1
      ;;
    fresh)
      # A Debian root made from the machine's own archive, and the commands run inside it.
      packages+=(debootstrap util-linux python3)
      ;;
    windows)
      # The Windows build's packages: cross compiler, Wine and what its tests need (the scripts'
      # python3, flock and mountpoint, a virtual display for the console). Wine's programs get
      # code page 932 as their ANSI code page from the ja_JP.UTF-8 locale, generated once the
      # packages are in.
      packages+=(cmake ninja-build python3 util-linux g++-mingw-w64-x86-64-posix wine wine64 locales xvfb xauth)
      # zlib for the cross compiler, linked in statically (the KMZ reader's inflate), and the
      # zip program that makes the KMZ tests' archives on the build machine.
      packages+=(libz-mingw-w64-dev zip)
      # The window tests: Wine's own fonts (the caption buttons' Marlett).
      packages+=(fonts-wine)
      # The installer: wixl builds the .msi from dist/windows/tavrik.wxs, msibuild (msitools)
      # completes its tables.
      packages+=(wixl msitools)
      trap generate_japanese_locale EXIT
      ;;
    *)
      echo "install-deps: unknown job '$1' (run, test, asan, clang, fuzz, windows, package, fresh)" >&2
      exit 2
      ;;
  esac
}

[ $# -eq 0 ] && set -- test
for job in "$@"; do add_job "$job"; done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq
  updated=1
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The package's build dependencies from debian/control itself, so that they are listed once and
# a missing one shows wherever the package is built.
source_tree="$(cd "$(dirname "$0")/.." && pwd)"
if [ "$build_deps" -eq 1 ] && ! (cd "$source_tree" && dpkg-checkbuilddeps) >/dev/null 2>&1; then
  echo "install-deps: installing the Build-Depends of debian/control" >&2
  [ "$updated" -eq 1 ] || "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get build-dep -y -qq --no-install-recommends "$source_tree" >/dev/null
fi
