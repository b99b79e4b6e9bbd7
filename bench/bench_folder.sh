#!/usr/bin/env bash
# The e-invoice folder from start to workbook, as a user runs it: 10 PDFs of 11 pages (nine
# copies of the one-page sample e-invoice and the two-page sample), each page read from its text
# layer. Runs the real tessavel-batch pinned to CORES over a fresh copy of the folder ROUNDS
# times, then again over the same copy (every page reused), and the program's start-up alone
# (--version). Shows each run's wall and CPU time and peak memory, their medians, and whether
# the OCR runtime's library was opened (one more run, under strace, not timed).
#   bash bench/bench_folder.sh [ROUNDS] [CORES]     (default 7 rounds on cores 2,3)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSAVEL_BUILD_DIR:-$root/build}"
rounds="${1:-7}"
cores="${2:-2,3}"
batch="$build/app/tessavel-batch"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

make_folder() {  # dir
  mkdir -p "$1"
  for i in 1 2 3 4 5 6 7 8 9; do cp "$root/samples/invoices/电子发票_办公用品.pdf" "$1/电子发票_0$i.pdf"; done
  cp "$root/samples/invoices/电子发票_多页.pdf" "$1/电子发票_10.pdf"
}

timed() {  # label command...: one line "label wall cpu peak"
  local label=$1; shift
  /usr/bin/time -f "$label %e %U %S %M" -o "$scratch/time" taskset -c "$cores" "$@" >/dev/null 2>&1 || true
  awk '{ printf "%s %.3f %.3f %.1f\n", $1, $2, $3 + $4, $5 / 1024 }' "$scratch/time"
}

median() {  # label: median wall, CPU and peak of the lines with that label
  awk -v l="$1" 'BEGIN { n = 0 } $1 == l { w[n] = $2; c[n] = $3; m[n] = $4; n++ }
    function med(a,   i, j, t) { for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
                                 return n % 2 ? a[int(n / 2)] : (a[n / 2 - 1] + a[n / 2]) / 2 }
    END { printf "%-8s median of %d: %.3f s wall, %.3f s CPU, %.1f MB peak (wall %.3f–%.3f s)\n",
                 l, n, med(w), med(c), med(m), w[0], w[n - 1] }' "$scratch/runs"
}

echo "tessavel-batch over 10 e-invoice PDFs (11 pages), cores $cores, $rounds rounds"
: >"$scratch/runs"
for r in $(seq 1 "$rounds"); do
  rm -rf "$scratch/folder"; make_folder "$scratch/folder"
  timed start "$batch" --version >>"$scratch/runs"
  timed first "$batch" "$scratch/folder" >>"$scratch/runs"
  timed again "$batch" "$scratch/folder" >>"$scratch/runs"
done
pages=$(ls "$scratch/folder/处理后" | grep -c '\.jpg$')
echo "pages rendered: $pages; workbook: $(ls "$scratch/folder/处理后/Tessavel.xlsx" 2>/dev/null || echo missing)"
echo "label    wall_s cpu_s peak_MB"
sort -s -k1,1 "$scratch/runs" | column -t
for label in start first again; do median "$label"; done | tee "$scratch/medians"
# The run again differs from the first by the preparation alone; --version is the start-up.
awk '{ cpu[$1] = $8 } END { printf "stages (median CPU): start-up %.3f s, preparation %.3f s, reading, checks and workbook %.3f s\n",
       cpu["start"], cpu["first"] - cpu["again"], cpu["again"] - cpu["start"] }' "$scratch/medians"

if command -v strace >/dev/null; then
  rm -rf "$scratch/folder"; make_folder "$scratch/folder"
  strace -f -qq -e trace=open,openat -o "$scratch/strace" "$batch" "$scratch/folder" >/dev/null 2>&1 || true
  echo "libonnxruntime opened: $(grep -c 'libonnxruntime' "$scratch/strace" || true) times;" \
       "shared libraries opened: $(grep -c -E '\.so[.0-9]*", O_RDONLY\|O_CLOEXEC\) = [0-9]' "$scratch/strace" || true)"
else
  echo "libonnxruntime opened: unknown (strace missing)"
fi
