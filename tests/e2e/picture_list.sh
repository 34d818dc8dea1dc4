# The picture list file as a user meets it when things go wrong:
#   moved-save    the data folder refuses new files while the show changed the
#                 list (a relinked picture): the list goes to a new data folder
#   moved-load    the list file cannot be opened at the start and the data folder
#                 refuses new files: the show starts with the default list from a
#                 new data folder and leaves it there
#   huge-block    a record announcing a block of nearly 4 GiB, which the file
#                 really holds: the list ends there, the show runs
#   unreadable    a list of one picture that cannot be read shows the same
#                 "Can't read pictures" as a list of two
# Each ends with exit code 0 and no crash report.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
case=${1:?picture_list.sh: which case}
out=$VANTOLUX_E2E_OUT

user_dir=
for d in "$WINEPREFIX"/drive_c/users/*/; do
  [ "$(basename "$d")" = "Public" ] || user_dir=${d%/}
done
[ -n "$user_dir" ] || fail "no user folder in the prefix"
user=$(basename "$user_dir")
data1="$user_dir/AppData/Roaming/Vantolux"
data2="$user_dir/AppData/Roaming/Vantolux_Data"
photos="$WINEPREFIX/drive_c/Program Files/Vantolux/Photos"
win_photos='C:\Program Files\Vantolux\Photos'
piclist() { python3 "$here/piclist.py" "$@"; }

# A folder that refuses new files (root ignores permissions: immutable instead).
refusing=()
refuse_writes() {
  chattr +i "$1"
  refusing+=("$1")
}
clean_up() {
  kill_scr
  local f
  for f in "${refusing[@]}"; do chattr -i "$f" 2>/dev/null || true; done
}
trap clean_up EXIT

# The data folder chosen before: candidate 1, holding the list file.
use_data1() {
  mkdir -p "$data1"
  set_values pathind=1
}

# A full-screen show that runs for $1 seconds and is ended by a key; a screenshot
# $2 is taken just before the key when named.
run_show() {
  start_scr /s
  wait_show 20000
  sleep "$1"
  [ -z "${2:-}" ] || screenshot "$2"
  send_keys "$show_xid" q
  wait_scr 30
  [ "$rc" = 0 ] || fail "exit code '$rc'"
}

no_report() {
  local r
  r=$(find "$WINEPREFIX/drive_c" -name 'BugReport*' 2>/dev/null | head -1)
  [ -z "$r" ] || fail "a crash report was written: $r"
}

case $case in
moved-save)
  # The list names x.jpg, which has become x.bmp: the show relinks it.
  install_program Delay=1500 Convert=300
  mkdir -p "$WINEPREFIX/drive_c/pics"
  sample=$(find "$photos" -name '*.jpg' | head -1)
  convert "$sample" "BMP3:$WINEPREFIX/drive_c/pics/x.bmp"
  use_data1
  piclist write "$data1/piclist.dat" 'Root|C:\pics\x.jpg'
  before=$(md5sum <"$data1/piclist.dat")
  refuse_writes "$data1"
  run_show 3
  no_report
  [ "$(reg_value pathind)" = 2 ] || fail "pathind is '$(reg_value pathind)', not 2"
  [ -f "$data2/piclist.dat" ] || fail "no list file in the new data folder"
  got=$(piclist read "$data2/piclist.dat")
  [ "$got" = "$(printf 'Root\tC:\\pics\\x.bmp')" ] || fail "the new list file holds '$got'"
  [ "$(md5sum <"$data1/piclist.dat")" = "$before" ] || fail "the refusing folder's list changed"
  ;;
moved-load)
  install_program Delay=1500 Convert=300
  use_data1
  piclist write "$data1/piclist.dat" 'Root|C:\nowhere\gone.jpg'
  refuse_writes "$data1"
  # Another program holds the list file open, sharing nothing, for the whole start.
  wine "$VANTOLUX_SHOW_PROBE" hold "C:\\users\\$user\\AppData\\Roaming\\Vantolux\\piclist.dat" 12000 \
    </dev/null >"$out/hold.txt" 2>&1 &
  hold_pid=$!
  for _ in $(seq 1 100); do
    grep -q held "$out/hold.txt" 2>/dev/null && break
    sleep 0.05
  done
  grep -q held "$out/hold.txt" || fail "the list file could not be held open"
  run_show 3
  wait "$hold_pid" || true
  no_report
  [ "$(reg_value pathind)" = 2 ] || fail "pathind is '$(reg_value pathind)', not 2"
  [ -f "$data2/piclist.dat" ] || fail "no list file in the new data folder"
  # The default list: "Root", the install folder's "Photos" and "My Pictures".
  got=$(piclist read "$data2/piclist.dat" | cut -f1 | head -2 | tr '\n' ';')
  [ "$got" = "Root;$win_photos;" ] || fail "the new list file begins with the items '$got'"
  ;;
huge-block)
  install_program Delay=1500 Convert=300
  use_data1
  first=$(ls "$photos" | head -1)
  piclist huge "$data1/piclist.dat" "Root|$win_photos\\$first"
  [ "$(stat -c %s "$data1/piclist.dat")" -gt $((1 << 32)) ] || fail "the list file is not 4 GiB long"
  run_show 4 huge-block
  no_report
  screen_size
  [ "$(region_spread "$out/huge-block.png" "${screen_w}x${screen_h}+0+0")" -gt 20 ] ||
    fail "the show shows no picture"
  ;;
unreadable)
  # The screenshot comes while the message stands: one picture per screen (the
  # random layout of Screens 0 would tile the message), a long Delay after the
  # first transition, and Fade only (a gray scale pair would show the message
  # in gray; a fade between two equal frames darkens their edges a little).
  install_program --no-pictures Delay=10000 Convert=300 Order=1 Screens=1
  set_effects 4
  mkdir -p "$photos"
  shot_of() {
    rm -f "$data1/piclist.dat"
    run_show 4 "$1"
  }
  head -c 3000 /dev/urandom >"$photos/bad1.jpg"
  shot_of one
  cp "$photos/bad1.jpg" "$photos/bad2.jpg"
  shot_of two
  no_report
  screen_size
  [ "$(region_spread "$out/two.png" "${screen_w}x${screen_h}+0+0")" -gt 0 ] || fail "no message on the screen"
  # A screenshot may fall into the fade from the message to the same message,
  # which rounds a level off: equal up to that.
  ae=$(compare -metric AE -fuzz 2% "$out/one.png" "$out/two.png" null: 2>&1 || true)
  [ "${ae%% *}" = 0 ] ||
    fail "one unreadable picture shows another message than two (one.png, two.png)"
  ;;
*) fail "unknown case '$case'" ;;
esac
echo ok
