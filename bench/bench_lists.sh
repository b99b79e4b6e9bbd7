#!/usr/bin/env bash
# Invoices with national-form lists of goods from start to workbook: the sample generator draws
# COUNT invoices from each SEED (20–100 lines on 1–5 list pages each), the real tessavel-batch
# reads them as PDFs with their text layer, as 200-dpi renders and as phone photos, and each
# form's merged lines are held against what the generator drew: per form, how many invoices were
# recognised and how many lines came out right in their place (every field), and per field.
#   bash bench/bench_lists.sh [COUNT] [CORES] SEED...   (default 3 invoices a seed, cores 2-4, seeds 77 99)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSAVEL_BUILD_DIR:-$root/build}"
count="${1:-3}"
cores="${2:-2-4}"
shift $(( $# > 2 ? 2 : $# ))
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(77 99)
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

for seed in "${seeds[@]}"; do
  QT_QPA_PLATFORM=offscreen "$build/samples/generator/sample_generator" --lists "$seed" "$count" "$scratch/set$seed" >/dev/null 2>&1
  for form in pdf render photo; do
    taskset -c "$cores" "$build/app/tessavel-batch" "$scratch/set$seed/$form" --jsonl "$scratch/$seed-$form.jsonl" >/dev/null 2>&1 || true
  done
done

python3 - "$scratch" "${seeds[@]}" <<'PY'
import json, sys
scratch, seeds = sys.argv[1], sys.argv[2:]
fields = ["name", "model", "unit", "qty", "unit_price", "amount", "rate", "tax"]
def same(want, got):
    if isinstance(want, (int, float)) and not isinstance(want, bool):
        return isinstance(got, (int, float)) and abs(want - got) < 0.005
    return want == got
print(f"{'form':8} {'invoices':>9} {'lines right':>14}  " + " ".join(f"{f:>11}" for f in fields))
for form in ["pdf", "render", "photo"]:
    invoices = found = lines = right = 0
    per_field = dict.fromkeys(fields, 0)
    for seed in seeds:
        expected = json.load(open(f"{scratch}/set{seed}/expected.json"))
        records = [json.loads(l) for l in open(f"{scratch}/{seed}-{form}.jsonl")]
        for inv in expected["invoices"]:
            invoices += 1
            got = next((r["items"] for r in records if r["invoice_no"] == inv["invoice_no"] and r["ok"]), None)
            found += got is not None
            got = got or []
            for i, want in enumerate(inv["lines"]):
                lines += 1
                g = got[i] if i < len(got) else {}
                ok = [same(want[f], g.get(f)) for f in fields]
                right += all(ok)
                for f, o in zip(fields, ok): per_field[f] += o
    print(f"{form:8} {found:>4}/{invoices:<4} {right:>6}/{lines:<7}  " + " ".join(f"{per_field[f]:>5}/{lines:<5}" for f in fields))
PY
