#!/usr/bin/env bash
# Proves the README's commands on fresh machines: minimal Debian 12 (bookworm) roots made by
# debootstrap from the archive apt already uses here, with the tracked files of this tree copied
# in as a clone has them.
# - A user's root: a user with sudo rights, who owns the clone, runs ./test.sh, ./run.sh (started
#   offscreen and still running after a few seconds) and scripts/package-deb.sh, installs the
#   package with `sudo apt install ./build-release/tavrik_*.deb` and runs ./test.sh again.
# - A builder's root: the Build-Depends of debian/control installed by `apt-get build-dep` of the
#   clone, nothing else, then `dpkg-buildpackage -b -us -uc`.
# - A root with nothing but that package, installed with `apt install ./tavrik_*.deb`:
#   tavrik-cli converts a sample, tavrik answers --help and opens its window offscreen without a
#   word on its standard error.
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

# The user of the first root, with sudo rights as a desktop installation gives its first user.
user=newcomer
# Runs a bash script in the root as that user, in the environment of a login without a desktop
# session (no XDG_RUNTIME_DIR), a user's PATH, in the clone.
as_user() {
  local ids
  ids="$(chroot "$1" id -u "$user"):$(chroot "$1" id -g "$user")"
  "${pin[@]}" chroot --userspec="$ids" "$1" /usr/bin/env -i HOME="/home/$user" USER="$user" LOGNAME="$user" \
    LANG=C.UTF-8 TERM=dumb PATH=/usr/local/bin:/usr/bin:/bin \
    /bin/bash -euo pipefail -c "cd ~/tavrik && $2"
}

# The tracked files of the tree, as a clone has them, into FOLDER.
copy_clone() {
  mkdir -p "$1"
  git -C "$tree" ls-files -z | tar -C "$tree" --null -T - -c | tar -C "$1" -x
}

# ./test.sh in the user's root; on a failure the end of its log and the failed tests' output.
user_test_run() {
  as_user "$work/user" './test.sh >~/test.log 2>&1 || {
      tail -n 30 ~/test.log
      QT_QPA_PLATFORM=offscreen ctest --test-dir build --rerun-failed --output-on-failure 2>&1 | tail -n 80
      exit 1
    }
    grep -E "tests passed, " ~/test.log
    echo "skipped: $(grep -c "(Skipped)$" ~/test.log || true)"'
}

step "a user's root: sudo, the user, the clone"
new_root user
in_root "$work/user" "export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends sudo >/dev/null
  useradd --create-home --shell /bin/bash $user
  echo '$user ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/$user
  chmod 0440 /etc/sudoers.d/$user
  echo \"127.0.1.1 \$(cat /proc/sys/kernel/hostname)\" >>/etc/hosts"
copy_clone "$work/user/home/$user/tavrik"
in_root "$work/user" "chown -R $user:$user /home/$user/tavrik"
step "./test.sh as the user"
user_test_run
step "./run.sh offscreen as the user"
as_user "$work/user" 'export QT_QPA_PLATFORM=offscreen
  scripts/build.sh default run >/dev/null   # built by ./test.sh already: nothing to do
  ./run.sh >~/run.out 2>~/run.err &
  pid=$!
  sleep 5
  if ! kill -0 "$pid" 2>/dev/null; then cat ~/run.out ~/run.err; echo "./run.sh ended within 5 s"; exit 1; fi
  echo "running: $(readlink "/proc/$pid/exe")"
  kill "$pid"; wait "$pid" || true
  if [ -s ~/run.err ]; then cat ~/run.err; echo "the window wrote to its standard error"; exit 1; fi'
step "scripts/package-deb.sh and sudo apt install ./build-release/tavrik_*.deb as the user"
as_user "$work/user" 'scripts/package-deb.sh >~/package.log 2>&1 || { tail -n 40 ~/package.log; exit 1; }
  sudo DEBIAN_FRONTEND=noninteractive apt install -y -qq ./build-release/tavrik_*.deb >~/apt.log 2>&1 ||
    { tail -n 20 ~/apt.log; exit 1; }
  dpkg-query -W tavrik'
step "./test.sh as the user, the package installed"
user_test_run

step "a builder's root: apt-get build-dep of the clone, dpkg-buildpackage -b -us -uc"
new_root builder
copy_clone "$work/builder/srv/tavrik"
in_root "$work/builder" 'cd /srv/tavrik && export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get build-dep -y -qq --no-install-recommends ./ >/root/build-dep.log 2>&1 || { tail -n 20 /root/build-dep.log; exit 1; }
  DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -b -us -uc >/root/build.log 2>&1 || {
    grep -A 8 "^CMake Error" /root/build.log || tail -n 40 /root/build.log
    exit 1
  }
  ls /srv/tavrik_*.deb'

step "a root with the package alone: apt install ./tavrik_*.deb"
new_root install
cp "$work"/builder/srv/tavrik_*.deb "$work/install/root/"
(cd "$work/install/root" && python3 "$tree/examples/make-sample.py" >/dev/null)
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
  kill "$pid"; wait "$pid" || true
  if [ -s /root/window.log ]; then cat /root/window.log; echo "the installed window wrote to its standard error"; exit 1; fi
  echo "the installed window is open, without a word on its standard error"'
step "done"
