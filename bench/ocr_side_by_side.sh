#!/usr/bin/env bash
# Two builds of tessavel-ocr on the dense 200-dpi pages, side by side: the sample e-invoice as a
# run renders it (tessavel-batch over a copy of the PDF, its text layer then taken out of the JPG
# so the page is OCR'd) and the older VAT form. Each build reads each page 7 times in one process
# pinned to CORES, ROUNDS times, the builds taking turns; shows per build and page the first
# reading after the model load and the min, quarter and median of the other six, then whether the
# two builds found the same boxes and texts on these pages and on every image of EXTRA_DIR.
#   bash bench/ocr_side_by_side.sh OTHER_TESSAVEL_OCR [ROUNDS] [CORES] [EXTRA_DIR]
#   (default 5 rounds on cores 0,1; this build is build/tools/ocr_cli/tessavel-ocr)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSAVEL_BUILD_DIR:-$root/build}"
other="$(realpath "${1:?usage: ocr_side_by_side.sh OTHER_TESSAVEL_OCR [ROUNDS] [CORES] [EXTRA_DIR]}")"
rounds="${2:-5}"
cores="${3:-0,1}"
extra="${4:-}"
this="$build/tools/ocr_cli/tessavel-ocr"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/folder" "$scratch/pages"
cp "$root/samples/invoices/电子发票_办公用品.pdf" "$scratch/folder/"
"$build/app/tessavel-batch" "$scratch/folder" >/dev/null 2>&1
# The text layer is an application segment of the JPG: without it the page goes to the engine.
/usr/bin/python3 - "$scratch/folder/处理后/电子发票_办公用品_1.jpg" "$scratch/pages/e-invoice.jpg" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
out, i = bytearray(data[:2]), 2
while data[i + 1] != 0xDA:  # up to the first scan
    length = int.from_bytes(data[i + 2:i + 4], "big")
    if not (0xE1 <= data[i + 1] <= 0xEF or data[i + 1] == 0xFE):
        out += data[i:i + 2 + length]
    i += 2 + length
open(sys.argv[2], "wb").write(bytes(out + data[i:]))
EOF
cp "$root/samples/invoices/增值税普通发票_旧版.jpg" "$scratch/pages/older-VAT.jpg"

run() {  # binary page rounds-file label
  local args=()
  for _ in 1 2 3 4 5 6 7; do args+=("$2"); done
  taskset -c "$cores" "$1" "${args[@]}" 2>/dev/null | grep -o '"ms": [0-9]*' | awk -v l="$4" '{ print l, NR, $2 }' >>"$3"
}

: >"$scratch/times"
for r in $(seq 1 "$rounds"); do
  for page in e-invoice older-VAT; do
    run "$this" "$scratch/pages/$page.jpg" "$scratch/times" "this/$page"
    run "$other" "$scratch/pages/$page.jpg" "$scratch/times" "other/$page"
  done
done

compare() {  # dir: the two builds' readings of every image there, compared
  (cd "$1" && taskset -c "$cores" "$this" * >"$scratch/this.json" 2>/dev/null || true)
  (cd "$1" && taskset -c "$cores" "$other" * >"$scratch/other.json" 2>/dev/null || true)
  /usr/bin/python3 - "$scratch/this.json" "$scratch/other.json" "$1" <<'EOF'
import json, sys
def readings(path):
    found = {}
    for k, part in enumerate(open(path, encoding="utf-8").read().split('\n{"image"')):
        part = part.strip()
        if part:
            d = json.loads(part if k == 0 else '{"image"' + part)
            found[d["image"]] = d.get("detections") or []
    return found
a, b = readings(sys.argv[1]), readings(sys.argv[2])
texts = boxes = 0
for name in sorted(a):
    ta, tb = [d["text"] for d in a[name]], [d["text"] for d in b.get(name, [])]
    if ta != tb:
        texts += 1
        print(f"  texts differ: {name}: this {len(ta)}, other {len(tb)}: "
              f"{sorted(set(ta) - set(tb))[:4]} / {sorted(set(tb) - set(ta))[:4]}")
    elif [d["box"] for d in a[name]] != [d["box"] for d in b.get(name, [])]:
        boxes += 1
strings = sum(len(v) for v in a.values())
print(f"{sys.argv[3]}: {len(a)} images, {strings} strings; texts differ on {texts}, boxes alone on {boxes}")
EOF
}

echo "tessavel-ocr, this build ($this) and other ($other), cores $cores, $rounds rounds of 7 readings"
/usr/bin/python3 - "$scratch/times" <<'EOF'
import collections, statistics, sys
first, rest = collections.defaultdict(list), collections.defaultdict(list)
for line in open(sys.argv[1]):
    label, k, ms = line.split()
    (first if k == "1" else rest)[label].append(float(ms))
print(f"{'build/page':22s} {'first':>6s} {'min':>6s} {'p25':>6s} {'median':>7s}  (ms; first = median of the first readings)")
for label in sorted(rest):
    v = sorted(rest[label])
    print(f"{label:22s} {statistics.median(first[label]):6.0f} {v[0]:6.0f} {v[len(v) // 4]:6.0f} {statistics.median(v):7.0f}")
EOF
compare "$scratch/pages"
[[ -n "$extra" ]] && compare "$extra"
exit 0
