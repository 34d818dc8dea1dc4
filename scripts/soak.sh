#!/usr/bin/env bash
# The long end-to-end run of the transition effects: the real screensaver with
# every effect pair enabled shows pictures for 3 minutes (VANTOLUX_SOAK_SECONDS)
# at Delay 500 and Convert 500, under the GDI and the Direct3D 8 engine, with
# no crash or watchdog report. The test run keeps a 20-second version.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"
"$here/build.sh" > /dev/null
export VANTOLUX_SOAK_SECONDS=${VANTOLUX_SOAK_SECONDS:-180}
exec "$repo_root/tests/harness/with-wine" ctest --test-dir "$VANTOLUX_BUILD/win" -R 'e2e\.effects_soak' \
  --output-on-failure -j 2
