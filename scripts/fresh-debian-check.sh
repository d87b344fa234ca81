#!/usr/bin/env bash
# Proves the README's commands on a fresh machine: a minimal Debian 12 (bookworm) root made by
# debootstrap from the archive apt already uses here, with the tracked files of this tree copied
# in as a clone has them. In it, as root: ./test.sh, then ./run.sh started offscreen and still
# running after a few seconds, then scripts/package-deb.sh. In a second fresh root the package
# made there is installed with `apt install ./tavrik_*.deb`; tavrik-cli converts a sample and
# tavrik answers --help and opens its window offscreen, with nothing else installed.
# Needs root (debootstrap, chroot, mounts). The root is made once into a tarball and unpacked
# for each use; everything is unmounted and removed at the end, whatever happens.
#   scripts/fresh-debian-check.sh
# TAVRIK_FRESH_CPUS=LIST (a taskset list such as 0-5) keeps the roots' work on those processors.
set -euo pipefail
cd "$(dirname "$0")/.."
tree="$(pwd)"
scripts/install-deps.sh fresh

# The archive of the machine's bookworm packages, as apt's sources name it (one-line or deb822).
archive_uri() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" { for (i = 2; i < NF; i++) if ($i !~ /^\[/ && $(i + 1) == "bookworm") { print $i; exit } }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         { uri = ""; suite = 0
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^URIs:/) { split($i, u, " "); uri = u[2] }
             if ($i ~ /^Suites:/ && $i ~ /[ \t]bookworm([ \t]|$)/) suite = 1
           }
           if (uri != "" && suite) print uri }' "$f"
  done
}
archive="$(archive_uri | head -n 1)"
if [ -z "$archive" ]; then
  echo "fresh-debian-check: apt's sources name no archive of bookworm" >&2
  exit 1
fi

work="$(mktemp -d /var/tmp/tavrik-fresh.XXXXXX)"
roots=()
cleanup() {
  local status=$? root
  for root in "${roots[@]}"; do
    # Deepest first: dev/pts and dev/shm before dev, the root itself last.
    for m in dev/shm dev/pts dev sys proc ""; do
      if mountpoint -q "$root${m:+/$m}"; then umount -l "$root${m:+/$m}" || status=1; fi
    done
  done
  if grep -q " $work/" /proc/mounts; then
    echo "fresh-debian-check: mounts remain under $work; not removed" >&2
    exit 1
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

step() { printf '== %s (%d s)\n' "$1" "$SECONDS"; }

step "debootstrap bookworm minbase from $archive"
debootstrap --variant=minbase bookworm "$work/base" "$archive" >"$work/debootstrap.log" 2>&1 || {
  tail -n 20 "$work/debootstrap.log" >&2
  exit 1
}
# dpkg in the roots made from it does not flush every file it unpacks: a throw-away root needs
# no crash safety, and the flushes are much of the time of apt on a busy disk.
echo force-unsafe-io >"$work/base/etc/dpkg/dpkg.cfg.d/unsafe-io"
tar -C "$work/base" -cf "$work/base.tar" .
rm -rf "$work/base"

# A fresh root from the tarball, with /proc, /sys and /dev mounted and name resolution for apt.
# The root is a mount point of its own, as / is on a machine: the fault tests make their own
# mount namespace and mark / private in it.
new_root() {
  local root="$work/$1"
  mkdir "$root"
  tar -C "$root" -xf "$work/base.tar"
  roots+=("$root")
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
}

pin=()
if [ -n "${TAVRIK_FRESH_CPUS:-}" ]; then pin=(taskset -c "$TAVRIK_FRESH_CPUS"); fi
# Runs a bash script in the root as root, in a clean environment.
in_root() {
  "${pin[@]}" chroot "$1" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -euo pipefail -c "$2"
}

step "first root: the clone, ./test.sh, ./run.sh, scripts/package-deb.sh"
new_root build
# In /srv, which every user may pass through: the fault tests run the programs as nobody.
mkdir "$work/build/srv/tavrik"
git -C "$tree" ls-files -z | tar -C "$tree" --null -T - -c | tar -C "$work/build/srv/tavrik" -x
in_root "$work/build" 'cd /srv/tavrik && ./test.sh >/root/test.log 2>&1 || {
    tail -n 30 /root/test.log
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --rerun-failed --output-on-failure 2>&1 | tail -n 80
    exit 1
  }
  tail -n 3 /root/test.log'
step "./run.sh offscreen"
in_root "$work/build" 'cd /srv/tavrik && export QT_QPA_PLATFORM=offscreen
  scripts/build.sh default run >/dev/null   # built by ./test.sh already: nothing to do
  ./run.sh >/root/run.log 2>&1 &
  pid=$!
  sleep 5
  if ! kill -0 "$pid" 2>/dev/null; then cat /root/run.log; echo "./run.sh ended within 5 s"; exit 1; fi
  echo "running: $(readlink "/proc/$pid/exe")"
  kill "$pid"; wait "$pid" || true'
step "scripts/package-deb.sh"
in_root "$work/build" 'cd /srv/tavrik && scripts/package-deb.sh >/root/package.log 2>&1 || { tail -n 40 /root/package.log; exit 1; }
  cd /root && python3 /srv/tavrik/examples/make-sample.py >/dev/null'

step "second root: apt install ./tavrik_*.deb"
new_root install
cp "$work"/build/srv/tavrik/build-release/tavrik_*.deb "$work/build/root/sample.mem" "$work/install/root/"
in_root "$work/install" 'cd /root && export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt install -y -qq ./tavrik_*.deb >/root/apt.log 2>&1 || { tail -n 20 /root/apt.log; exit 1; }
  tavrik-cli convert --icon 12 --voice 怪獣 sample.mem
  tavrik-cli inspect sample.PNT | tail -n 1
  tavrik --help | head -n 1
  QT_QPA_PLATFORM=offscreen tavrik sample.mem >/root/window.log 2>&1 &
  pid=$!
  sleep 3
  if ! kill -0 "$pid" 2>/dev/null; then cat /root/window.log; echo "tavrik ended within 3 s"; exit 1; fi
  echo "the installed window is open"
  kill "$pid"; wait "$pid" || true'
step "done"
