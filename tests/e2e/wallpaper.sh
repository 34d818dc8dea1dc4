# With "Wallpaper" on, a full-screen show leaves its last picture on the
# desktop; a preview, or the setting off, leaves the wallpaper alone.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
install_program Delay=3000 Convert=500
trap kill_scr EXIT

wallpaper_file() { find "$WINEPREFIX/drive_c" -name Vantolux.bmp 2>/dev/null | head -1; }
desktop_value() { reg_value "$1" 'HKCU\Control Panel\Desktop'; }

# The setting off: nothing is written.
set_values Wallpaper=0
start_scr /s
wait_show
xdotool key a
wait_scr 20
[ "$rc" = 0 ] || fail "setting off: exit code '$rc'"
[ -z "$(wallpaper_file)" ] || fail "a wallpaper was written with the setting off"

# A preview never sets the wallpaper.
set_values Wallpaper=1
start_host 60 40 400 300 4000
start_scr /p "$host_hwnd"
wait "$host_pid" || true
wait_scr 20
[ "$rc" = 0 ] || fail "preview: exit code '$rc'"
[ -z "$(wallpaper_file)" ] || fail "a preview wrote a wallpaper"

# The full-screen show with the setting on, ended once it shows a picture.
start_scr /s
wait_show
screen_size
wait_picture 15 || fail "the show showed no picture"
sleep 1
xdotool key a
wait_scr 30
[ "$rc" = 0 ] || fail "exit code '$rc'"
file=$(wallpaper_file)
[ -n "$file" ] || fail "no wallpaper file"
screen_size
row=$(( (3 * screen_w + 3) / 4 * 4 ))
[ "$(stat -c %s "$file")" -eq $(( 54 + row * screen_h )) ] ||
  fail "a wallpaper of $(stat -c %s "$file") bytes for ${screen_w}x${screen_h}"
[ "$(head -c 2 "$file")" = "BM" ] || fail "no BMP signature"
[ "$(desktop_value WallpaperStyle)" = "0" ] || fail "WallpaperStyle '$(desktop_value WallpaperStyle)'"
[ "$(desktop_value TileWallpaper)" = "1" ] || fail "TileWallpaper '$(desktop_value TileWallpaper)'"
case "$(desktop_value Wallpaper)" in
  *Vantolux.bmp) ;;
  *) fail "the desktop's wallpaper is '$(desktop_value Wallpaper)'" ;;
esac
# It holds the last picture, not a black screen.
spread=$(region_spread "$file" "${screen_w}x${screen_h}+0+0")
[ "$spread" -gt 20 ] || fail "the wallpaper is flat (spread $spread)"
echo "ok"
