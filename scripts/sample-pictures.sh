#!/usr/bin/env bash
# Makes a folder of photo-like sample pictures with ImageMagick:
#   scripts/sample-pictures.sh DIR
# Landscape and portrait, one larger than a 1920x1080 screen and one small, a
# JPEG whose EXIF Orientation is 6 (stored on its side, shown upright), a BMP,
# a PPM, a PNG, a GIF and a camera RAW (a small DNG written here). The set is
# made once into the cache and copied from there.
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

# A camera DNG of W x H: a 16-bit RGGB mosaic of a colour field under sRGB's
# colour matrix, uncompressed, in one strip.
write_dng() {
  python3 - "$@" <<'EOT'
import array, math, struct, sys
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
mosaic = array.array("H", bytes(2 * w * h))
for y in range(h):
    for x in range(w):
        u, v = x / (w - 1), y / (h - 1)
        ring = 0.5 + 0.5 * math.cos(18 * math.hypot(u - 0.62, v - 0.4))
        r, g, b = 300 + 3600 * u * ring, 300 + 3200 * (1 - v), 300 + 3600 * (1 - u) * ring
        mosaic[y * w + x] = int((r, g, g, b)[(y % 2) * 2 + (x % 2)])
if sys.byteorder != "little":
    mosaic.byteswap()
pixels = mosaic.tobytes()
model = b"Vantolux sample\0"
matrix = b"".join(struct.pack("<ii", v, 10000) for v in (32404, -15371, -4985, -9692, 18760, 416, 556, -2040, 10573))
entries = [  # tag, type, count, value bytes (None: the strip offset)
    (254, 4, 1, struct.pack("<I", 0)), (256, 4, 1, struct.pack("<I", w)), (257, 4, 1, struct.pack("<I", h)),
    (258, 3, 1, struct.pack("<H", 16)), (259, 3, 1, struct.pack("<H", 1)), (262, 3, 1, struct.pack("<H", 32803)),
    (271, 2, 9, b"Vantolux\0"), (272, 2, len(model), model), (273, 4, 1, None), (274, 3, 1, struct.pack("<H", 1)),
    (277, 3, 1, struct.pack("<H", 1)), (278, 4, 1, struct.pack("<I", h)), (279, 4, 1, struct.pack("<I", len(pixels))),
    (284, 3, 1, struct.pack("<H", 1)), (33421, 3, 2, struct.pack("<HH", 2, 2)), (33422, 1, 4, bytes([0, 1, 1, 2])),
    (50706, 1, 4, bytes([1, 4, 0, 0])), (50708, 2, len(model), model), (50717, 3, 1, struct.pack("<H", 4095)),
    (50721, 10, 9, matrix), (50778, 3, 1, struct.pack("<H", 21)),
]
extra_at = 8 + 2 + 12 * len(entries) + 4
extra, ifd, strip_at = b"", struct.pack("<H", len(entries)), None
for tag, typ, count, value in entries:
    ifd += struct.pack("<HHI", tag, typ, count)
    if value is None:
        strip_at = len(ifd)
        ifd += b"\0\0\0\0"
    elif len(value) <= 4:
        ifd += value.ljust(4, b"\0")
    else:
        ifd += struct.pack("<I", extra_at + len(extra))
        extra += value + b"\0" * (len(value) % 2)
ifd += struct.pack("<I", 0)
ifd = ifd[:strip_at] + struct.pack("<I", extra_at + len(extra)) + ifd[strip_at + 4:]
open(path, "wb").write(b"II*\0" + struct.pack("<I", 8) + ifd + extra + pixels)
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
  # 7. PNG, landscape 1600x1000: a plasma sky over a striped sea.
  convert -size 1600x1000 -seed 31 plasma:'#ff9a40'-'#4060c0' -blur 0x2 \
    -fill '#10305a' -draw 'rectangle 0,620 1600,1000' \
    -fill '#ffffff50' -draw 'rectangle 0,660 1600,675' -draw 'rectangle 0,740 1600,760' -draw 'rectangle 0,840 1600,870' \
    -fill '#ffe070' -draw 'circle 800,560 800,470' \
    PNG24:"$out/07 sea.png"
  # 8. GIF (256 colours), portrait 700x1000: rings of colour.
  convert -size 700x1000 radial-gradient:'#40e0d0'-'#301060' \
    -fill none -stroke '#f0f0a0' -strokewidth 14 -draw 'circle 350,500 350,200' -draw 'circle 350,500 350,350' \
    -colors 256 "$out/08 rings portrait.gif"
  # 9. Camera RAW: a DNG of 960x640.
  write_dng "$out/09 camera raw.dng" 960 640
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
