#!/usr/bin/env bash
# Screenshots of the settings dialog's four pages, made under Wine with a
# private Xvfb and Wine prefix (tests/harness/with-wine), for the README:
#
#   scripts/dialog-screenshots.sh [OUT_DIR]    default docs/
#
# Writes settings-general.png, settings-photos.png, settings-effects.png and
# settings-about.png (the dialog window alone, in 64 colours to stay small).
# Builds the program first when it is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

if [ "${1:-}" != --inside ]; then
  out=$(mkdir -p "${1:-$repo_root/docs}" && cd "${1:-$repo_root/docs}" && pwd)
  [ -f "$VANTOLUX_BUILD/win/main/Vantolux.scr" ] || "$here/build.sh" >/dev/null
  exec "$repo_root/tests/harness/with-wine" bash "$here/dialog-screenshots.sh" --inside "$out"
fi

# Inside the private Wine environment.
out=$2
probe=$VANTOLUX_BUILD/win/tests/e2e/vantolux_show_probe.exe
[ -f "$probe" ] || { echo "dialog-screenshots.sh: build the tests first (scripts/build.sh)" >&2; exit 1; }
scr=$("$here/install-prefix.sh" --scr "$VANTOLUX_BUILD/win/main/Vantolux.scr")
wine "$scr" /c </dev/null >/dev/null 2>&1 &
scr_pid=$!
trap 'kill "$scr_pid" 2>/dev/null || true' EXIT
line=$(wine "$probe" wait-class Orvik_Vantolux 20000 </dev/null 2>/dev/null | tr -d '\r' | head -1)
field() { printf ' %s\n' "$2" | sed -n "s/.* $1=\([^ ]*\).*/\1/p"; }
[ -n "$line" ] || { echo "dialog-screenshots.sh: the dialog did not open" >&2; exit 1; }
IFS=, read -r left top right bottom <<<"$(field rect "$line")"
xid=$(field xid "$line")
sleep 1
# The tab control has the focus when the dialog opens: the arrow keys go
# from page to page.
xdotool windowfocus --sync "$xid"
page=0
for name in general photos effects about; do
  [ "$page" -eq 0 ] || xdotool key Right
  sleep 1
  import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage -strip -colors 64 \
    "PNG8:$out/settings-$name.png"
  echo "$out/settings-$name.png"
  page=$((page + 1))
done
xdotool key alt+F4
wait "$scr_pid" || true
