#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang in a build tree of their own and runs each
# for a fixed time on its seed corpus. A crash, a hang or a runaway allocation fails the script
# and leaves the input in the artifacts folder.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 10 seconds, every target)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tree="${TESSAVEL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-10}"
shift || true

if [[ -f "$tree/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$tree" >/dev/null
else
  CC=clang CXX=clang++ cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSAVEL_FUZZ=ON >/dev/null
fi
cmake --build "$tree" --target fuzz_targets

seeds="$tree/seeds"
rm -rf "$seeds"
"$tree/tests/fuzz/make_seeds" "$seeds"
# The repository's own samples join the generated seeds.
shopt -s nullglob
cp "$root"/samples/invoices/*.pdf "$seeds/prepare_pdf/"
cp "$root"/samples/invoices/*.png "$seeds/decode_image/"

targets=("$@")
if ((${#targets[@]} == 0)); then
  for exe in "$tree"/tests/fuzz/fuzz_*; do [[ -x "$exe" ]] && targets+=("$(basename "$exe")"); done
fi

# Seed folder of each target.
seed_of() { echo "$seeds/${1#fuzz_}"; }

status=0
for target in "${targets[@]}"; do
  corpus="$tree/corpus/$target"
  artifacts="$tree/artifacts/$target"
  mkdir -p "$corpus" "$artifacts" "$(seed_of "$target")"
  # Inputs that once broke a module run first, every time.
  regressions=()
  [[ -d "$root/tests/fuzz/regressions/${target#fuzz_}" ]] && regressions=("$root/tests/fuzz/regressions/${target#fuzz_}")
  dict=()
  [[ -f "$root/tests/fuzz/dicts/${target#fuzz_}.dict" ]] && dict=(-dict="$root/tests/fuzz/dicts/${target#fuzz_}.dict")
  log="$tree/$target.log"
  echo "fuzz: $target for ${seconds}s"
  # One input may take at most 20 s and 1.5 GB; more is a fault, not bad luck.
  if "$tree/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1536 \
      -print_final_stats=1 "${dict[@]}" -artifact_prefix="$artifacts/" "$corpus" "$(seed_of "$target")" "${regressions[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $target ok, ${runs:-?} runs, corpus $(ls "$corpus" | wc -l) inputs"
  else
    status=1
    echo "fuzz: $target FAILED (log $log, inputs in $artifacts)"
    grep -E 'ERROR|broken promise|SUMMARY|Test unit written' "$log" | head -20 || true
  fi
done
exit $status
