#!/usr/bin/env bash
# Configures and builds into build/ (incremental when repeated).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSAVEL_BUILD_DIR:-$root/build}"
# Once configured, Ninja re-runs CMake itself whenever a CMakeLists.txt changes.
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build"
