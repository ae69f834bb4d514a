#!/usr/bin/env bash
# Draws the PNG sizes of the program's icon from packaging/icons/perido.svg into
# packaging/icons/<size>/perido.png. Run it after changing the SVG and commit the PNGs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert not found (package librsvg2-bin)" >&2; exit 1; }
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$root/packaging/icons/$size"
  rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
    "$root/packaging/icons/perido.svg" --output "$root/packaging/icons/$size/perido.png"
done
echo "icons drawn in packaging/icons"
