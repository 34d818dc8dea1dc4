# Helpers for the end-to-end scripts (sourced). Runs inside tests/harness/with-wine.
set -euo pipefail
: "${VANTOLUX_SCR:?}" "${VANTOLUX_E2E_OUT:?}"
rm -rf "$VANTOLUX_E2E_OUT"
mkdir -p "$VANTOLUX_E2E_OUT"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the program with the given arguments; sets rc to its exit code.
run_scr() {
  set +e
  wine "$VANTOLUX_SCR" "$@" </dev/null >"$VANTOLUX_E2E_OUT/stdout.txt" 2>"$VANTOLUX_E2E_OUT/stderr.txt"
  rc=$?
  set -e
}

# Saves a screenshot of the whole display as $VANTOLUX_E2E_OUT/$1.png.
screenshot() { import -window root "PNG24:$VANTOLUX_E2E_OUT/$1.png"; }

# A value under HKCU\Software\Quillmere\Vantolux, empty when missing.
reg_value() {
  wine reg query 'HKCU\Software\Quillmere\Vantolux' /v "$1" 2>/dev/null | tr -d '\r' |
    awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}

# Sends keys to a window (no window manager: focus it first).
send_keys() {
  local wnd=$1; shift
  xdotool windowfocus --sync "$wnd" key "$@"
}
