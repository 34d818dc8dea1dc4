#!/usr/bin/env bash
# Picture loads as a show does them, TBitmap.LoadPicture into a 1920 x 1080
# bitmap with the default settings, under Wine, against the native tools on the
# same files: djpeg -scale 1/2, vipsthumbnail -s 1920x1080 and ImageMagick's
# convert -resize; then each resampling kernel natively with Google Benchmark
# (a build without sanitizers in build/bench-native).
#
#   bench/image-load.sh            (after scripts/build.sh)
#
# Prints one line per file and tool: the fastest of 5 runs and the peak memory.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/../scripts/common.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/vantolux-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
convert=$(command -v convert-im6.q16 || command -v convert)
runs=5

echo "making the pictures (plasma fractals, about 30 s)"
"$convert" -size 6000x4000 -seed 7 plasma:fractal -quality 90 "$work/photo24.jpg"
"$convert" "$work/photo24.jpg" -resize 4000x3000 -quality 90 "$work/photo12.jpg"
"$convert" "$work/photo24.jpg" -resize 5000x3400 -type TrueColor BMP3:"$work/large.bmp"

# The fastest of $runs runs of a native command and its peak RSS.
native() {
  local best="" rss=0 t0 t1 t m
  for _ in $(seq "$runs"); do
    t0=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    t=$(((t1 - t0) / 100000))
    m=$(tail -1 "$work/rss")
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    if [ "$m" -gt "$rss" ]; then rss=$m; fi
  done
  awk -v t="$best" -v m="$rss" 'BEGIN { printf "%8.1f ms  peak %6.1f MB\n", t / 10, m / 1024 }'
}

for f in photo24.jpg photo12.jpg large.bmp; do
  pic="$work/$f"
  echo "== $f ($(identify -format '%wx%h' "$pic" 2>/dev/null || echo ?), $(($(stat -c %s "$pic") / 1024)) KB)"
  VANTOLUX_BENCH_FILE="$pic" VANTOLUX_BENCH_RUNS=$runs "$repo_root/tests/harness/with-wine" bash -c '
    exe="$1"; shift
    for mode in "" --whole --decode; do
      out=$(wine "$exe" "$(winepath -w "$VANTOLUX_BENCH_FILE")" "$VANTOLUX_BENCH_RUNS" $mode 2>&1 | tr -d "\r")
      printf "  LoadPicture under Wine %-9s %s\n" "$mode" "$out"
    done' _ "$VANTOLUX_BUILD/win/bench/bench_load_picture.exe"
  case "$f" in
    *.jpg) printf "  djpeg -scale 1/2           "; native djpeg -scale 1/2 -bmp -outfile /dev/null "$pic" ;;
  esac
  printf "  vipsthumbnail -s 1920x1080 "; native vipsthumbnail "$pic" -s 1920x1080 -o "$work/thumb.jpg"
  printf "  convert -resize 1920x1080  "; native "$convert" "$pic" -resize 1920x1080 "BMP3:$work/resized.bmp"
done

echo "== resampling kernels (native, no sanitizers)"
bench_build="$VANTOLUX_BUILD/bench-native"
if [ ! -f "$bench_build/build.ninja" ]; then
  cmake -S "$repo_root" -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTOLUX_SANITIZE=OFF -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$bench_build" --target bench_resample >/dev/null
"$bench_build/bench/bench_resample"
