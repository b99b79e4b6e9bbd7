#!/usr/bin/env bash
# Configures and builds into build/ (incremental when repeated).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSAVEL_BUILD_DIR:-$root/build}"
# Configuring every time is cheap and picks up module folders that appeared since the last run.
if [[ -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" >/dev/null
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build"
