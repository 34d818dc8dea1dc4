# The show reads the formats of the GDI+ and RAW plug-ins: a PNG, a GIF and a
# camera DNG (through libraw.dll beside the program, found by the install
# folder in HKLM) each fill the screen with their colours; without gdiplus.dll
# a folder of only a PNG shows no picture.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
install_program --no-pictures Delay=600000 Convert=300 Screens=1
trap kill_scr EXIT
photos="$WINEPREFIX/drive_c/Program Files/Vantolux/Photos"
[ -f "$WINEPREFIX/drive_c/Program Files/Vantolux/libraw.dll" ] || fail "libraw.dll was not installed beside the program"
[ "$(wine reg query 'HKLM\Software\Quillmere\Vantolux' /v Path 2>/dev/null | tr -d '\r' | awk '$1 == "Path" { $1 = $2 = ""; sub(/^ +/, ""); print }')" = \
  'C:\Program Files\Vantolux' ] || fail "no install folder in HKLM"
screen_size
# Fade alone: a gray-scale pair would leave the one picture gray for the whole
# Delay, as that effect's two-part change means to.
set_effects 4

# The mean colour of the middle of a screenshot as R,G,B.
middle_colour() {
  convert "$1" -crop 200x200+$((screen_w / 2 - 100))+$((screen_h / 2 - 100)) +repage -scale '1x1!' \
    -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}
# True when two R,G,B colours differ by at most 12 in every channel.
near() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, ","); split(b, y, ",");
    for (i = 1; i <= 3; i++) { d = x[i] - y[i]; if (d < -12 || d > 12) exit 1 } }'
}
# Shows the folder's one picture; the screenshot is $VANTOLUX_E2E_OUT/$1.png,
# taken once the middle shows the colour $2 or, for "picture", a field of
# colours (up to 20 s), or after 4 s without $2.
show_only() {
  local name=$1 want=${2:-} i
  start_scr /s
  wait_show
  if [ "$want" = picture ]; then
    wait_picture 20 400x300+$((screen_w / 2 - 200))+$((screen_h / 2 - 150)) || true
    cp "$VANTOLUX_E2E_OUT/waiting.png" "$VANTOLUX_E2E_OUT/$name.png"
  elif [ -n "$want" ]; then
    for ((i = 0; i < 80; i++)); do
      screenshot "$name"
      near "$(middle_colour "$VANTOLUX_E2E_OUT/$name.png")" "$want" && break
      sleep 0.25
    done
  else
    sleep 4
    screenshot "$name"
  fi
  send_keys "$show_xid" q
  wait_scr 10
  [ "$rc" = 0 ] || soft_fail "$name: exit code $rc"
}
# The picture folder holds only this file, and no list of an earlier run is kept.
only_picture() {
  rm -rf "$photos"
  mkdir -p "$photos"
  cp "$1" "$photos/"
  find "$WINEPREFIX/drive_c/users" -name piclist.dat -delete
  unset_values Prev
}

work=$VANTOLUX_E2E_OUT/pictures
mkdir -p "$work"
convert -size "${screen_w}x${screen_h}" xc:'#c02890' PNG24:"$work/magenta.png"
convert -size "${screen_w}x${screen_h}" xc:'#20a0c0' -colors 16 "$work/cyan.gif"

only_picture "$work/magenta.png"
show_only png 192,40,144
near "$(middle_colour "$VANTOLUX_E2E_OUT/png.png")" 192,40,144 || soft_fail "the PNG was not shown: $(middle_colour "$VANTOLUX_E2E_OUT/png.png")"

only_picture "$work/cyan.gif"
show_only gif 32,160,192
near "$(middle_colour "$VANTOLUX_E2E_OUT/gif.png")" 32,160,192 || soft_fail "the GIF was not shown: $(middle_colour "$VANTOLUX_E2E_OUT/gif.png")"

# The sample set's camera RAW: a field of colours, never one flat colour.
"$repo_root/scripts/sample-pictures.sh" "$work/samples"
only_picture "$work/samples/09 camera raw.dng"
show_only raw picture
[ "$(region_spread "$VANTOLUX_E2E_OUT/raw.png" 400x300+$((screen_w / 2 - 200))+$((screen_h / 2 - 150)))" -gt 20 ] ||
  soft_fail "the camera RAW was not shown"

# Without gdiplus.dll the PNG is not a picture of the list.
only_picture "$work/magenta.png"
WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}gdiplus=d" show_only no-gdiplus
near "$(middle_colour "$VANTOLUX_E2E_OUT/no-gdiplus.png")" 192,40,144 && soft_fail "a PNG was shown without GDI+"
finish_checks
