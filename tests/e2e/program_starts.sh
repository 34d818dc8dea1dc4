# The program starts under Wine and ends normally.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e-common.sh"

run_scr
[ "$rc" -eq 0 ] || fail "exit code $rc"
echo "ok"
