#!/usr/bin/env bash
# The window of the Windows build under Wine on Xvfb, with Windows' own platform plugin and
# style: build/win64/window_win64_start.png (after construction) and window_win64_after_run.png
# (after a run over a copy of the samples), and the time from process start to the window shown.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${TESSAVEL_WIN_BUILD_DIR:-$root/build/win64}"
source "$here/wine_env.sh"
unset QT_QPA_PLATFORM
wine_prefix_ready
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/samples/invoices" "$scratch/samples"

shots() {  # window_shot arguments...
  timeout 600 xvfb-run -a -s "-screen 0 1280x800x24" wine "$build/app/window_shot.exe" "$@" 2>/dev/null | sed 's/\r$//'
}
echo "== window under Wine: start-up (3 launches, no run)"
for i in 1 2 3; do shots "Z:$scratch" | grep shown_ms; done
echo "== window under Wine: a run over the samples"
shots "Z:$scratch" "Z:$scratch/samples"
mv "$scratch/window_start.png" "$build/window_win64_start.png"
mv "$scratch/window_after_run.png" "$build/window_win64_after_run.png"
echo "screenshots: $build/window_win64_start.png $build/window_win64_after_run.png"
