# Another window activated during a full-screen show ends the show (no password
# on this platform), with exit code 0.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"
install_program Delay=3000 Convert=500
trap kill_scr EXIT

start_scr /s
wait_show
sleep 2
start_host 100 100 300 200 8000
wait_scr 6
[ "$rc" = 0 ] || fail "the show went on after another window was activated (exit code '$rc')"
wait "$host_pid" || true
echo "ok"
