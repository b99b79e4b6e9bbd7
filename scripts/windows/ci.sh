#!/usr/bin/env bash
# The Windows part of the test command: the programs and the tests built for Windows, the tests
# run under Wine, the zip packed and checked against the Linux build, in every run. The
# dependency prefix is built once per machine and pinned version set (build_deps.sh) and reused;
# building it takes about 12 min on 15 cores but about 40 on 2, most of it Qt and ICU. On a
# machine with fewer than TESSAVEL_WIN_MIN_CORES cores, the Windows part runs when the prefix is
# there or only steps other than those long ones are missing (a recipe changed); else it is not
# run, and this says so.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prefix="$(bash "$here/build_deps.sh" --prefix)"
cores="$(nproc 2>/dev/null || echo 2)"
min_cores="${TESSAVEL_WIN_MIN_CORES:-8}"
long_steps=" ${TESSAVEL_WIN_LONG_STEPS:-qt icu} "
if [[ ! -f "$prefix/.complete" ]] && ((cores < min_cores)); then
  missing="$(bash "$here/build_deps.sh" --plan | paste -sd' ')"
  for step in $missing; do
    if [[ "$long_steps" == *" $step "* ]]; then
      echo "windows: NOT BUILT AND NOT TESTED: no Windows dependency prefix on this machine ($prefix)"
      echo "windows: and only $cores cores for its steps $missing; build it once with: bash scripts/windows/build_deps.sh"
      exit 0
    fi
  done
  echo "windows: $cores cores; building the dependency steps $missing"
fi
t0=$(date +%s)
bash "$here/build_deps.sh"
t1=$(date +%s)
bash "$here/build.sh"
t2=$(date +%s)
bash "$here/test_wine.sh"
t3=$(date +%s)
bash "$here/package.sh"
bash "$here/check_zip.sh"
t4=$(date +%s)
echo "windows: dependencies $((t1 - t0)) s, programs $((t2 - t1)) s, Wine tests $((t3 - t2)) s, zip and its check $((t4 - t3)) s"
