#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: every CTest test of build/win64 (GoogleTest and
# Qt Test programs, through the toolchain's emulator), in a Wine prefix of the build's own,
# except those of wine_known_failures.txt, each of which it names. Every Wine process is
# bounded by a timeout: a Qt program that cannot show its window opens a message box, which
# under Wine waits for ever.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${TESSAVEL_WIN_BUILD_DIR:-$root/build/win64}"
source "$here/wine_env.sh"
wine_prefix_ready

mapfile -t left_out < <(grep -v -E '^\s*(#|$)' "$here/wine_known_failures.txt" | awk '{print $1 "\t" $2}')
exclude=""
echo "windows: ${#left_out[@]} tests NOT RUN under Wine, known to fail (scripts/windows/wine_known_failures.txt):"
for entry in "${left_out[@]}"; do
  name="${entry%%$'\t'*}"
  echo "windows:   $name (${entry#*$'\t'})"
  pattern="$(sed 's/[][\.*^$+?(){}|/]/\\&/g' <<<"$name")"
  [[ "$name" == *'*' ]] && pattern="${pattern%\\*}" || pattern+='$'
  exclude+="${exclude:+|}^$pattern"
done
# One retry: on a loaded machine a Wine process now and then fails to start at all.
WINEQT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --timeout 300 -j "${CTEST_JOBS:-6}" \
  --repeat until-pass:2 \
  ${exclude:+-E "$exclude"}
