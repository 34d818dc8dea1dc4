# What a show leaves in the registry: "win" holds the show window's handle while
# it runs and "0" after a clean end; "Prev" names the picture shown last as
# "index?file name", which the next run can start after.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
install_program Delay=1200 Convert=300 Screens=1 Order=1
trap kill_scr EXIT

start_scr /s
wait_show
sleep 1
[ "$(reg_value win)" = "$((show_hwnd))" ] || soft_fail "while the show runs, win is '$(reg_value win)', not $((show_hwnd))"
sleep 4
send_keys "$show_xid" q
wait_scr 10
[ "$rc" = 0 ] || fail "exit code $rc"
[ "$(reg_value win)" = 0 ] || soft_fail "after a clean end win is '$(reg_value win)'"
prev=$(reg_value Prev)
echo "Prev=$prev"
index=${prev%%\?*}
name=${prev#*\?}
[[ $prev == *\?* && $index =~ ^[0-9]+$ ]] || fail "Prev '$prev' is not index?name"
# The pictures in the order the list shows them in (sorted by name; the sample
# names start with 01, 02, ...): index i is the (i+1)-th of them.
expected=$(ls "$WINEPREFIX/drive_c/Program Files/Vantolux/Photos" | sed -n "$((index + 1))p")
[ -n "$expected" ] && [[ $name == *"\\$expected" || $name == "$expected" ]] ||
  soft_fail "Prev index $index names '$name', but that place holds '$expected'"
finish_checks
