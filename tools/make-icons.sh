#!/usr/bin/env bash
# Renders the PNG icons of the hicolor theme from data/exterior-angles.svg into
# data/icons/hicolor/<size>x<size>/apps/. The PNGs are committed, so building and packaging need
# no SVG renderer; run this again after changing the SVG (needs rsvg-convert, librsvg2-bin).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
svg=$repo/data/exterior-angles.svg
sizes=(16 22 24 32 48 64 128 256)

if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "make-icons.sh: rsvg-convert is not installed (apt-get install librsvg2-bin)" >&2
  exit 1
fi
for size in "${sizes[@]}"; do
  dir=$repo/data/icons/hicolor/${size}x${size}/apps
  mkdir -p "$dir"
  rsvg-convert --width "$size" --height "$size" --format png --output "$dir/exterior-angles.png" "$svg"
done
echo "make-icons.sh: ${#sizes[@]} icons in data/icons/hicolor"
