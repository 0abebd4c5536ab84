#!/usr/bin/env bash
# Copies the photographs the image tests measure JPEG quality on into tests/support/data/photos/,
# from Debian's python3-skimage package (scikit-image's sample data): "astronaut" (Eileen
# Collins, NASA, public domain), "coffee" (Rachel Michetti, CC0) and "chelsea" (Stefan van
# der Walt, CC0). The package is fetched into .cache/ (ignored by git) and unpacked there,
# not installed; the copies are committed, so that the tests never need it.
set -euo pipefail
cd "$(dirname "$0")/.."

sources=.cache/photo-sources
mkdir -p "$sources"
if ! ls "$sources"/python3-skimage_*.deb >/dev/null 2>&1; then
  (cd "$sources" && apt-get download python3-skimage)
fi
rm -rf "$sources/unpacked"
dpkg-deb -x "$sources"/python3-skimage_*.deb "$sources/unpacked"
data="$sources/unpacked/usr/lib/python3/dist-packages/skimage/data"
mkdir -p tests/support/data/photos
for photo in astronaut coffee chelsea; do
  cp "$data/$photo.png" "tests/support/data/photos/$photo.png"
done
echo "copied: $(ls tests/support/data/photos | tr '\n' ' ')"
