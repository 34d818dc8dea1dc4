# Pausing and stepping a full-screen show: with Space the picture stands still
# for longer than a whole picture change takes, a second Space resumes the show;
# the Right arrow brings the next picture while the current one would stand.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
install_program Delay=1500 Convert=500 Screens=1
trap kill_scr EXIT
shot() { screenshot "$1"; echo "$VANTOLUX_E2E_OUT/$1.png"; }

start_scr /s
wait_show
# The first picture fades in once the engine is up, which takes a while on a
# busy machine.
screen_size
wait_picture 15 || soft_fail "the show showed no picture"
sleep 1.5
send_keys "$show_xid" space
# A change already under way when Space arrives ends first: the picture it
# ends on must then stand for longer than a Delay and a change together.
a=$(shot paused-1)
for ((i = 0; i < 10; i++)); do
  sleep 1
  b=$(shot paused-2)
  [ "$(same_picture "$a" "$b")" = same ] && break
  cp "$b" "$a"
done
sleep 3.5
b=$(shot paused-2)
[ "$(region_spread "$a" 1024x768+0+0)" -gt 20 ] || soft_fail "the paused show shows no picture"
[ "$(same_picture "$a" "$b")" = same ] || soft_fail "the paused show changed its picture"
send_keys "$show_xid" space
wait_change "$b" 15 || soft_fail "the show did not go on after the second Space"
send_keys "$show_xid" q
wait_scr 10
[ "$rc" = 0 ] || soft_fail "exit code $rc"

set_values Delay=600000
start_scr /s
wait_show
wait_picture 15 || soft_fail "a show with a long Delay showed no picture"
sleep 1.5
a=$(shot standing-1)
sleep 1.5
b=$(shot standing-2)
[ "$(same_picture "$a" "$b")" = same ] || soft_fail "a picture with a long Delay did not stand still"
send_keys "$show_xid" Right
wait_change "$b" 15 || soft_fail "Right did not bring the next picture"
send_keys "$show_xid" q
wait_scr 10
[ "$rc" = 0 ] || soft_fail "exit code $rc"
finish_checks
