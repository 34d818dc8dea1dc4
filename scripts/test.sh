#!/usr/bin/env bash
# Installs what is needed, builds both configurations and runs every test: the
# native sanitizer tests and the Windows tests under a private Wine and Xvfb.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

"$here/setup.sh"
"$here/build.sh"
exec "$repo_root/tests/harness/with-wine" \
  ctest --test-dir "$VANTOLUX_BUILD" -j "$(nproc)" --output-on-failure --timeout 300
