#!/usr/bin/env bash
# Rebuilds the demo data's photos in tools/demo-data/photos/ from the twelve photographs of
# Debian's mate-backgrounds (its "nature" set, GPL-2+; the photographers are named in
# README.md's credits): each cropped to 4:3 about its centre and scaled to 640 x 480. The
# package goes into .cache/ (ignored by git); the results are committed, so that filling a
# store with demo data never needs it. Needs apt-get download and ImageMagick (installed
# here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

sources=.cache/demo-photo-sources
mkdir -p "$sources"
if ! command -v convert-im6.q16 >/dev/null 2>&1; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
fi
if [ ! -d "$sources/usr/share/backgrounds/mate/nature" ]; then
  (cd "$sources" && apt-get download mate-backgrounds >/dev/null)
  dpkg -x "$sources"/mate-backgrounds_*.deb "$sources"
fi

out=tools/demo-data/photos
rm -f "$out"/*.jpg
for photo in "$sources"/usr/share/backgrounds/mate/nature/*.jpg; do
  name=$(basename "$photo" .jpg)
  # No metadata: the files carry only their pixels.
  convert-im6.q16 "$photo" -auto-orient -resize '640x480^' -gravity center -extent 640x480 -strip -quality 85 \
    "$out/$name.jpg"
done
ls "$out"
