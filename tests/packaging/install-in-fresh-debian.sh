#!/usr/bin/env bash
# Installs Debian packages into a fresh Debian 12 root, as on a new machine:
#   install-in-fresh-debian.sh ROOT PACKAGE.deb...
# ROOT (new or empty) becomes a minimal Debian 12 system (debootstrap's minbase and systemd,
# with this machine's apt sources), and apt installs the packages there with what they
# depend on.
# The base system and the packages apt fetched are kept in ZELVIO_DEBIAN_CACHE (default
# /var/cache/zelvio-tests), outside any checkout, so that a later run downloads nothing it
# already has. Needs root (debootstrap, chroot).
set -euo pipefail

root=$1
shift
cache=${ZELVIO_DEBIAN_CACHE:-/var/cache/zelvio-tests}
base=$cache/bookworm-minbase-systemd.tar
mkdir -p "$cache/archives" "$root"

# This machine's own Debian mirror, as its apt sources name it.
mirror() {
  {
    sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null
    awk '$1 == "deb" { print $2 }' /etc/apt/sources.list 2>/dev/null
  } | head -n 1
}

make_base() {
  local work
  work=$(mktemp -d "$cache/base-XXXXXX")
  chmod 0755 "$work"
  debootstrap --variant=minbase --include=systemd bookworm "$work" "$(mirror)" >"$cache/debootstrap.log" 2>&1 || {
    echo "install-in-fresh-debian: debootstrap failed; see $cache/debootstrap.log" >&2
    rm -rf "$work"
    exit 1
  }
  # The same suites as this machine's (updates and security too).
  rm -f "$work/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/*.sources "$work/etc/apt/sources.list.d/" 2>/dev/null || true
  if [ -f /etc/apt/sources.list ]; then cp /etc/apt/sources.list "$work/etc/apt/"; fi
  chroot "$work" apt-get update -qq
  chroot "$work" apt-get clean
  tar -C "$work" -cf "$base.part" .
  mv "$base.part" "$base"
  rm -rf "$work"
}

# One run at a time makes the base system and fills the cache.
exec 8>"$cache/lock"
flock 8
[ -f "$base" ] || make_base
tar -C "$root" -xf "$base"
cp "$cache"/archives/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
flock -u 8

mkdir -p "$root/tmp/packages"
inside=()
for package in "$@"; do
  cp "$package" "$root/tmp/packages/"
  inside+=("/tmp/packages/$(basename "$package")")
done
install_packages() {
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${inside[@]}"
}
# The kept lists may name versions the mirror has replaced since.
if ! install_packages; then
  chroot "$root" apt-get update -qq
  install_packages
fi

flock 8
cp -n "$root"/var/cache/apt/archives/*.deb "$cache/archives/" 2>/dev/null || true
