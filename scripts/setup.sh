#!/usr/bin/env bash
# Installs everything Vantolux needs on Debian 12 and cross-builds the libraries
# it uses for Windows. Idempotent: a second run checks and returns in seconds.
# Prints nothing on success; a failing step is named on stderr.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

step() { current_step=$1; }
trap 'echo "setup: step \"${current_step:-start}\" failed (log: ${step_log:-none})" >&2' ERR

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev libz-mingw-w64-dev
  python3 nasm dpkg-dev zlib1g-dev libjpeg62-turbo-dev googletest libbenchmark-dev
  wine wine32:i386 xvfb xauth x11-utils imagemagick xdotool
  libjpeg-turbo-progs libvips-tools libraw-dev libraw-bin
  libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
  xserver-xorg-core xserver-xorg-video-dummy libxinerama1:i386
  chromium
)

mkdir -p "$VANTOLUX_CACHE"
step_log="$VANTOLUX_CACHE/setup.log"
: > "$step_log"

step "enable i386 packages"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  need_update=1
fi

step "add source package entries"
src_list=/etc/apt/sources.list.d/vantolux-deb-src.sources
if [ ! -f "$src_list" ]; then
  # Derived from the machine's own apt configuration; the security suite's
  # sources are not always served, so it is left out.
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    awk 'BEGIN { RS = ""; ORS = "\n\n" } !/security/' /etc/apt/sources.list.d/debian.sources |
      sed 's/^Types: deb$/Types: deb-src/' | as_root tee "$src_list" > /dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | grep -v security | sed 's/^deb /deb-src /' |
      as_root tee /etc/apt/sources.list.d/vantolux-deb-src.list > /dev/null
    as_root touch "$src_list"
  fi
  need_update=1
fi

step "install packages"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  as_root apt-get update -qq >> "$step_log" 2>&1
fi
if [ ${#missing[@]} -gt 0 ]; then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >> "$step_log" 2>&1
fi

# Source of one Debian package, unpacked once into the cache; prints its folder.
fetch_source() {
  local pkg=$1 ver dir
  ver=$(apt-cache showsrc "$pkg" | awk '/^Version:/ { print $2; exit }')
  [ -n "$ver" ] || { echo "no source package $pkg" >&2; return 1; }
  dir="$VANTOLUX_CACHE/src/$pkg-${ver//:/_}"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg" >> "$step_log" 2>&1)
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

deps=$VANTOLUX_DEPS
mkdir -p "$deps/lib" "$deps/include" "$deps/bin"
toolchain="$here/../cmake/mingw-i686-posix.cmake"

step "cross-build libjpeg-turbo"
jpeg_src=$(fetch_source libjpeg-turbo)
if [ ! -f "$deps/.libjpeg-$(basename "$jpeg_src")" ]; then
  tree=$(find "$jpeg_src" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo*' | head -1)
  rm -rf "$jpeg_src/build-win"
  cmake -S "$tree" -B "$jpeg_src/build-win" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DCMAKE_C_FLAGS="-fexceptions" \
    -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=1 -DREQUIRE_SIMD=1 >> "$step_log" 2>&1
  cmake --build "$jpeg_src/build-win" >> "$step_log" 2>&1
  cmake --install "$jpeg_src/build-win" >> "$step_log" 2>&1
  touch "$deps/.libjpeg-$(basename "$jpeg_src")"
fi

step "cross-build LibRaw"
raw_src=$(fetch_source libraw)
if [ ! -f "$deps/.libraw-$(basename "$raw_src")" ]; then
  tree=$(find "$raw_src" -mindepth 1 -maxdepth 1 -type d -name 'libraw*' | head -1)
  (
    cd "$tree"
    # Without LIBRAW_NOTHREADS: that define keeps decoder state in statics, and
    # several screens decode at once.
    sed 's/-DLIBRAW_NOTHREADS//g' Makefile.mingw > Makefile.vantolux
    make -f Makefile.vantolux clean >> "$step_log" 2>&1 || true
    make -f Makefile.vantolux -j"$(nproc)" library \
      CC=i686-w64-mingw32-gcc-posix CXX=i686-w64-mingw32-g++-posix \
      CFLAGS="-O2 -I. -w -DLIBRAW_NODLL" >> "$step_log" 2>&1
    i686-w64-mingw32-ranlib lib/libraw.a
    # LibRaw's export macro is empty under MinGW: export its C interface by name.
    {
      echo "EXPORTS"
      i686-w64-mingw32-nm lib/libraw.a | awk '$2 == "T" && $3 ~ /^_libraw_/ { print substr($3, 2) }' | sort -u
    } > "$raw_src/libraw.def"
    i686-w64-mingw32-g++-posix -shared -static -o "$deps/bin/libraw.dll" "$raw_src/libraw.def" \
      -Wl,--whole-archive lib/libraw.a -Wl,--no-whole-archive -lws2_32 >> "$step_log" 2>&1
    mkdir -p "$deps/include/libraw"
    cp libraw/*.h "$deps/include/libraw/"
  )
  touch "$deps/.libraw-$(basename "$raw_src")"
fi

step "cross-build Google Benchmark"
bench_src=$(fetch_source benchmark)
if [ ! -f "$deps/.benchmark-$(basename "$bench_src")" ]; then
  tree=$(find "$bench_src" -mindepth 1 -maxdepth 1 -type d -name 'benchmark*' | head -1)
  rm -rf "$bench_src/build-win"
  cmake -S "$tree" -B "$bench_src/build-win" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
    -DBENCHMARK_ENABLE_INSTALL=ON -DBUILD_SHARED_LIBS=OFF -DGIT_VERSION=0.0.0 >> "$step_log" 2>&1
  cmake --build "$bench_src/build-win" >> "$step_log" 2>&1
  cmake --install "$bench_src/build-win" >> "$step_log" 2>&1
  touch "$deps/.benchmark-$(basename "$bench_src")"
fi

step "camera RAW sample"
if [ ! -f "$VANTOLUX_CACHE/samples/IMG_5952.CR2" ]; then
  mkdir -p "$VANTOLUX_CACHE/samples/pkg"
  (cd "$VANTOLUX_CACHE/samples/pkg" && rm -f rawtran-doc_*.deb && apt-get download -qq rawtran-doc >> "$step_log" 2>&1 &&
    dpkg-deb -x rawtran-doc_*.deb x)
  cr2=$(find "$VANTOLUX_CACHE/samples/pkg/x" -name 'IMG_5952.CR2*' | head -1)
  case "$cr2" in
    *.gz) gunzip -c "$cr2" > "$VANTOLUX_CACHE/samples/IMG_5952.CR2" ;;
    *) cp "$cr2" "$VANTOLUX_CACHE/samples/IMG_5952.CR2" ;;
  esac
fi
trap - ERR
