# Shared settings of the project's scripts (sourced, not run).
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Dependency builds live outside the work tree, keyed by their package versions.
VANTOLUX_CACHE=${VANTOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantolux}
VANTOLUX_DEPS=$VANTOLUX_CACHE/win32
VANTOLUX_BUILD=${VANTOLUX_BUILD:-$repo_root/build}
export VANTOLUX_CACHE VANTOLUX_DEPS VANTOLUX_BUILD
