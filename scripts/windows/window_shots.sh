#!/usr/bin/env bash
# The window of the Windows build under Wine on Xvfb, with Windows' own platform plugin and
# style, on screens of each size given (by default 1024x768 and 1280x720, a 1920x1080 laptop at
# 150 %): build/win64/window_win64_SIZE_start.png (after construction) and
# window_win64_SIZE_after_run.png (after a run over a copy of the samples), each with
# screen_win64_SIZE_*.png, the whole screen, beside it; and the time from process start to the
# window shown.
#   window_shots.sh [SIZE...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${TESSAVEL_WIN_BUILD_DIR:-$root/build/win64}"
source "$here/wine_env.sh"
unset WINEQT_QPA_PLATFORM
wine_prefix_ready
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

sizes=("$@")
((${#sizes[@]})) || sizes=(1024x768 1280x720)

shots() {  # screen size, then window_shot arguments...
  local size="$1"
  shift
  timeout 600 xvfb-run -a -s "-screen 0 ${size}x24" wine "$build/app/window_shot.exe" "$@" 2>/dev/null | sed 's/\r$//'
}
echo "== window under Wine: start-up (3 launches, no run)"
for i in 1 2 3; do shots "${sizes[0]}" "Z:$scratch" | grep shown_ms; done
for size in "${sizes[@]}"; do
  echo "== window under Wine on a $size screen: a run over the samples"
  # Wine takes the screen's size when its session starts, and a session outlives its last
  # program by a few seconds: each screen gets a session of its own.
  timeout 60 wineserver -w || true
  rm -rf "$scratch/samples"
  cp -r "$root/samples/invoices" "$scratch/samples"
  shots "$size" "Z:$scratch" "Z:$scratch/samples"
  for shot in window_start window_after_run screen_start screen_after_run; do
    mv "$scratch/$shot.png" "$build/${shot/_/_win64_${size}_}.png"
  done
  echo "screenshots: $build/{window,screen}_win64_${size}_{start,after_run}.png"
done
