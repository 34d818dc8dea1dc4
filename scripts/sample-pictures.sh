#!/usr/bin/env bash
# Makes a folder of photo-like sample pictures with ImageMagick:
#   scripts/sample-pictures.sh DIR
# Landscape and portrait, one larger than a 1920x1080 screen and one small, a
# JPEG whose EXIF Orientation is 6 (stored on its side, shown upright), a BMP
# and a PPM. The set is made once into the cache and copied from there.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

dest=${1:?usage: sample-pictures.sh DIR}

# The cache is keyed by this script's content, so a changed recipe makes a new set.
key=$(sha1sum "${BASH_SOURCE[0]}" | cut -c1-12)
cache=$VANTOLUX_CACHE/sample-pictures-$key

# Adds an APP1 segment holding only an EXIF Orientation tag after the JFIF
# header of a JPEG (ImageMagick writes the tag only when the input had EXIF).
set_exif_orientation() {
  python3 - "$1" "$2" <<'EOT'
import struct, sys
path, value = sys.argv[1], int(sys.argv[2])
data = open(path, "rb").read()
assert data[:2] == b"\xff\xd8"
pos = 2
if data[2:4] == b"\xff\xe0":  # keep the JFIF APP0 first
    pos = 4 + struct.unpack(">H", data[4:6])[0]
tiff = b"II*\x00" + struct.pack("<I", 8) + struct.pack("<H", 1) + struct.pack("<HHIHH", 0x112, 3, 1, value, 0) + struct.pack("<I", 0)
app1 = b"Exif\x00\x00" + tiff
open(path, "wb").write(data[:pos] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + data[pos:])
EOT
}

make_set() {
  local out=$1
  # 1. Landscape, larger than the screen: a fractal plasma with a sun and hills.
  convert -size 2400x1500 -seed 11 plasma:orange-purple -blur 0x2 \
    -fill '#fff2a0' -draw 'circle 1700,420 1700,620' \
    -fill '#203a20' -draw 'ellipse 600,1500 1100,420 180,360' \
    -fill '#2f5a2a' -draw 'ellipse 1900,1550 900,380 180,360' \
    -quality 90 "$out/01 sunset hills.jpg"
  # 2. Portrait: a sky gradient with a tower and noise, stored as landscape
  #    pixels with EXIF Orientation 6 (rotate 90 degrees clockwise to view).
  convert -size 900x1350 gradient:'#1c3f8a'-'#9ad0ff' \
    \( -size 900x1350 xc: +noise Random -colorspace gray -blur 0x3 \) -compose overlay -composite \
    -fill '#5b4636' -draw 'rectangle 380,420 520,1350' \
    -fill '#c8302a' -draw 'polygon 350,420 550,420 450,240' \
    -fill white -draw 'polygon 450,40 560,180 490,180 490,300 410,300 410,180 340,180' \
    -rotate -90 -quality 90 "$out/02 tower portrait.jpg"
  set_exif_orientation "$out/02 tower portrait.jpg" 6
  # 3. Small landscape: radial gradient with rings.
  convert -size 320x240 radial-gradient:'#ffe080'-'#803000' \
    -fill none -stroke '#102040' -strokewidth 6 -draw 'circle 160,120 160,40' -draw 'circle 160,120 160,80' \
    -quality 92 "$out/03 small rings.jpg"
  # 4. BMP, landscape 1280x800: a blurred noise field with boxes.
  convert -size 1280x800 -seed 4 plasma:green-blue -blur 0x1 \
    -fill '#e0e040' -draw 'rectangle 100,100 500,420' \
    -fill '#d02060' -draw 'roundrectangle 700,300 1180,700 40,40' \
    -type TrueColor BMP3:"$out/04 boxes.bmp"
  # 5. PPM, portrait 600x900: a vertical gradient with diagonal stripes.
  convert -size 600x900 gradient:'#402060'-'#f0a040' \
    -fill '#ffffff60' -draw 'polygon 0,200 600,0 600,120 0,320' -draw 'polygon 0,600 600,400 600,520 0,720' \
    -fill '#103010' -draw 'circle 300,760 300,840' \
    -depth 8 PPM:"$out/05 stripes portrait.ppm"
  # 6. A second large landscape in other colours, 1920x1200.
  convert -size 1920x1200 -seed 23 plasma:'#103060'-'#e08030' -blur 0x3 \
    -fill '#f8f8f0' -draw 'ellipse 960,600 500,300 0,360' \
    -fill '#20202a' -draw 'ellipse 960,600 200,200 0,360' \
    -quality 88 "$out/06 eye.jpg"
}

if [ ! -f "$cache/.complete" ]; then
  mkdir -p "$VANTOLUX_CACHE"
  tmp=$(mktemp -d "$VANTOLUX_CACHE/sample-pictures.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
  make_set "$tmp"
  touch "$tmp/.complete"
  # Several callers may build the set at once: the first rename wins.
  mv -T "$tmp" "$cache" 2>/dev/null || rm -rf "$tmp"
  trap - EXIT
fi
mkdir -p "$dest"
find "$cache" -maxdepth 1 -type f ! -name '.*' -exec cp -t "$dest" {} +
