# The drawing engines as a user meets them: a default show draws its pictures
# through Direct3D 8 and fades from one to the next; with "D3D" off, and on a
# machine without d3d8.dll, the same show runs through GDI. Each run ends by a
# key with exit code 0 and leaves no crash report.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
install_program Delay=1200 Convert=1500
# Fade only: its frames are blends of the two pictures.
set_effects 4
trap kill_scr EXIT
screen_size
data_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming | grep -v /Public/ | head -1)/Vantolux

# Films a show for 8 s from its first picture with screenshots as fast as they come; sets summary
# ("pictures P blends B", tests/e2e/fade_frames.py), devices (the Direct3D 8
# devices created) and d3d8_calls (lines of Wine's Direct3D 8 trace).
film() {
  local name=$1 dir=$VANTOLUX_E2E_OUT/$1 t0 i=0
  mkdir -p "$dir"
  WINEDEBUG=+d3d8 start_scr /s
  wait_show
  # The film starts with the first picture: starting an engine takes a while
  # on a busy machine.
  wait_picture 20 || soft_fail "$name: no picture"
  t0=$(date +%s.%N)
  : >"$dir/list"
  while awk -v a="$(date +%s.%N)" -v b="$t0" 'BEGIN { exit !(a - b < 8) }'; do
    i=$((i + 1))
    import -window root -depth 8 "RGB:$dir/$i.rgb"
    echo "$dir/$i.rgb" >>"$dir/list"
  done
  import -window root "PNG24:$dir/last.png"
  send_keys "$show_xid" q
  wait_scr 10
  [ "$rc" = 0 ] || soft_fail "$name: exit code $rc"
  [ ! -e "$data_dir/BugReport.html" ] || soft_fail "$name: a crash report was written"
  summary=$(python3 "$here/fade_frames.py" "$screen_w" "$screen_h" <"$dir/list")
  rm -f "$dir"/*.rgb
  log=$VANTOLUX_E2E_OUT/scr-$scr_runs.txt
  devices=$(grep -c 'd3d8_CreateDevice.*Created device' "$log" || true)
  d3d8_calls=$(grep -c ':d3d8:' "$log" || true)
  echo "$name ($i screenshots): $summary, Direct3D 8 devices: $devices" >&2
  # Wine's trace of every frame is large: keep what tells the engines apart.
  grep -v '^[0-9a-f]*:trace:' "$log" >"$log.short" || true
  mv "$log.short" "$log"
}

# Pictures P blends B of $summary with at least $1 pictures and $2 blends.
shows() {
  local p b
  read -r _ p _ b <<<"$summary"
  [ "$p" -ge "$1" ] && [ "$b" -ge "$2" ]
}

film d3d
[ "$devices" -ge 1 ] || soft_fail "default show: no Direct3D 8 device was created"
shows 2 1 || soft_fail "default show: too few pictures or fades ($summary)"

set_values D3D=0
film gdi
[ "$devices" = 0 ] || soft_fail "D3D off: a Direct3D 8 device was created"
shows 2 0 || soft_fail "D3D off: the pictures did not change ($summary)"
unset_values D3D

WINEDLLOVERRIDES="$WINEDLLOVERRIDES;d3d8=d" film no-d3d8
[ "$devices" = 0 ] || soft_fail "without d3d8.dll: a Direct3D 8 device was created"
[ "$d3d8_calls" = 0 ] || soft_fail "without d3d8.dll: Direct3D 8 was called"
shows 2 0 || soft_fail "without d3d8.dll: the pictures did not change ($summary)"
finish_checks
