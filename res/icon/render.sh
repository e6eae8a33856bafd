#!/usr/bin/env bash
# Renders the window icon's PNG set from its SVG sources with ImageMagick. The 16-pixel image has a
# drawing of its own on the pixel grid; the larger ones are the detailed drawing rendered at four
# times their size and reduced, which keeps their edges smooth. Metadata is stripped so that
# running this again yields the same files.
set -euo pipefail
cd "$(dirname "$0")"

render() {  # source, size, output
  local density=$((96 * 4 * $2 / 256))
  convert -background none -density "$density" "$1" -filter box -resize "$2x$2" \
    -strip -define png:exclude-chunks=date,time "png32:$3"
}

render quillet-16.svg 16 quillet-16.png
for size in 24 32 48 256; do
  render quillet.svg "$size" "quillet-$size.png"
done
