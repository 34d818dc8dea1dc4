# The program starts under Wine, records its run and ends normally (with an
# argument that asks for no mode, so that no window opens).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"

run_scr /x
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(reg_value ver)" = "3.0.1.0" ] || fail "ver is '$(reg_value ver)'"
[ "$(reg_value win)" = "0" ] || fail "a clean end leaves win '$(reg_value win)'"
[ "$(reg_value count)" = "1" ] || fail "count is '$(reg_value count)'"

# A run that died without a window is counted by the next start.
set_values win=-1
run_scr /x
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(reg_value uwer)" = "1" ] || fail "uwer is '$(reg_value uwer)'"
[ "$(reg_value count)" = "2" ] || fail "count is '$(reg_value count)'"
echo "ok"
