#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the Windows build's, under Wine.
#   bash scripts/test.sh           all of it (what CI runs)
#   bash scripts/test.sh --quick   the set-up when something is missing, the build and CTest only:
#                                  no fuzzing, no Windows build
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSAVEL_BUILD_DIR:-$root/build}"
quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
if ((quick == 0)); then
  # Every fuzz target for a few seconds in its own clang build tree; a crash fails the tests.
  bash "$root/scripts/fuzz.sh" 10
fi
jobs=$(nproc 2>/dev/null || echo 2)
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$jobs"
if ((quick == 0)); then
  # The Windows programs, their tests under Wine and the portable zip (scripts/windows/ci.sh says
  # plainly when this machine cannot build them in the time CI has).
  bash "$root/scripts/windows/ci.sh"
fi
