#!/usr/bin/env bash
# Installs what is needed and builds the screensaver, build/win/main/Vantolux.scr.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

"$here/setup.sh"
"$here/build.sh"
echo "Built $VANTOLUX_BUILD/win/main/Vantolux.scr."
echo "The slideshow itself is not there yet: the program starts, writes its first log lines and ends."
