#!/usr/bin/env bash
# Configures and builds both configurations:
#   build/win     the 32-bit Windows program and its tests (MinGW-w64, run under Wine)
#   build/native  the code that needs no Windows API, with ASan and UBSan
# build/CTestTestfile.cmake joins them, so one ctest runs every test.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

jobs=$(nproc)
mkdir -p "$VANTOLUX_BUILD"
if [ ! -f "$VANTOLUX_BUILD/win/build.ninja" ]; then
  cmake -S "$repo_root" -B "$VANTOLUX_BUILD/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo_root/cmake/mingw-i686-posix.cmake" \
    -DVANTOLUX_DEPS="$VANTOLUX_DEPS" > "$VANTOLUX_BUILD/win-configure.log" 2>&1 ||
    { cat "$VANTOLUX_BUILD/win-configure.log" >&2; exit 1; }
fi
if [ ! -f "$VANTOLUX_BUILD/native/build.ninja" ]; then
  cmake -S "$repo_root" -B "$VANTOLUX_BUILD/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTOLUX_FUZZ=ON \
    > "$VANTOLUX_BUILD/native-configure.log" 2>&1 ||
    { cat "$VANTOLUX_BUILD/native-configure.log" >&2; exit 1; }
fi
cmake --build "$VANTOLUX_BUILD/win" -j "$jobs"
cmake --build "$VANTOLUX_BUILD/native" -j "$jobs"
cat > "$VANTOLUX_BUILD/CTestTestfile.cmake" <<'EOT'
# Both configurations in one CTest run.
subdirs("native" "win")
EOT
