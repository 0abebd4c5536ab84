#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Zelvio needs.
# Idempotent: packages already present are left alone, so a second run costs a few seconds.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev libboost-system-dev libboost-locale-dev gettext libssl-dev libcurl4-openssl-dev
  nlohmann-json3-dev libsimdjson-dev libcli11-dev
  libsqlite3-dev sqlite3 libpq-dev postgresql-15 postgresql-contrib
  libsodium-dev
  libturbojpeg0-dev libjpeg62-turbo-dev libpng-dev libexif-dev
  libicu-dev
  qt6-base-dev qt6-multimedia-dev qt6-positioning-dev libgl-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  python3 python3-aiosmtpd
  xvfb xauth xdotool x11-apps
  fonts-noto-color-emoji fonts-noto-core fonts-noto-cjk
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi
  chromium
  nginx-light wrk
  openssl curl
  procps psmisc
  lintian debootstrap systemd
  libical-dev tzdata python3-icalendar xdg-utils file
  prometheus-cpp-dev prometheus
  libzip-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
