#!/usr/bin/env bash
# Builds the product for 64-bit Windows (tessavel.exe, tessavel-batch.exe, tessavel-ocr.exe and
# the tests) from this CMake project with MinGW-w64, against the prefix of build_deps.sh.
#   bash scripts/windows/build.sh        -> build/win64 (TESSAVEL_WIN_BUILD_DIR to change it)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${TESSAVEL_WIN_BUILD_DIR:-$root/build/win64}"
prefix="$(bash "$here/build_deps.sh" --prefix)"
if [[ ! -f "$prefix/.complete" ]]; then
  echo "windows build: the dependency prefix $prefix is not built: run scripts/windows/build_deps.sh" >&2
  exit 1
fi

toolchain="$root/cmake/toolchain-mingw64.cmake"

mkdir -p "$(dirname "$build")"
# A build configured against another prefix keeps that prefix's libraries in its cache: after a
# recipe change it would go on linking the old ones, so it is configured again. So is one
# configured with the toolchain file where it stood before (scripts/windows/).
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
if [[ -f "$build/CMakeCache.txt" ]] &&
   [[ "$(cached TESSAVEL_WIN_PREFIX)" != "$prefix" || "$(cached CMAKE_TOOLCHAIN_FILE)" != "$toolchain" ]]; then
  echo "windows build: $build was configured against another dependency prefix or toolchain file: configuring it again"
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTESSAVEL_WIN_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix;$prefix/qt6" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; exit 1; }
fi
cmake --build "$build" -j"${J:-8}"
