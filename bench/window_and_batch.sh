#!/usr/bin/env bash
# Checks by eye and by clock: screenshots of the real window under Xvfb after construction and
# after a run, on a 1024x768 screen and on a 1280x720 one (a 1920x1080 laptop at 150 %), each
# with the whole screen beside it; the time from process start to the window shown; and
# tessavel-batch's pages per minute over a fresh copy of the sample folder (and again, with its
# pages already rendered).
#   bash bench/window_and_batch.sh [OUT_DIR]       (needs a build in build/ or $TESSAVEL_BUILD_DIR)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSAVEL_BUILD_DIR:-$root/build}"
out="${1:-$build/bench-out}"
mkdir -p "$out"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

count_pages() {  # page images a run over the folder reads
  ls "$1/处理后" | grep -c -E '\.(jpg|jpeg|png|bmp|tif|tiff|webp)$'
}

echo "== window: start-up (5 launches, no run)"
for i in 1 2 3 4 5; do
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/window_shot" "$out" 2>/dev/null | grep shown_ms
done

for size in 1024x768 1280x720; do
  echo "== window on a $size screen: a run over the samples"
  mkdir -p "$out/$size"
  cp -r "$root/samples/invoices" "$scratch/window_$size"
  xvfb-run -a -s "-screen 0 ${size}x24" "$build/bench/window_shot" "$out/$size" "$scratch/window_$size" 2>/dev/null
  echo "screenshots: $out/$size/{window,screen}_{start,after_run}.png"
done

echo "== tessavel-batch: pages per minute"
cp -r "$root/samples/invoices" "$scratch/batch"
for pass in first again; do
  start=$(date +%s.%N)
  "$build/app/tessavel-batch" "$scratch/batch" >/dev/null 2>&1
  end=$(date +%s.%N)
  pages=$(count_pages "$scratch/batch")
  awk -v p="$pages" -v s="$start" -v e="$end" -v pass="$pass" \
    'BEGIN { t = e - s; printf "%s run: %d pages in %.2f s = %.1f pages/min\n", pass, p, t, p * 60 / t }'
done
