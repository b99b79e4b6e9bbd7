#!/usr/bin/env bash
# The portable zip as a user gets it: unzipped into an empty folder, tessavel-batch.exe under
# Wine over a copy of the sample folder, with a tax portal download zipped into it (one member
# named in GBK without the UTF-8 flag, as Chinese Windows zips write names), must give the same
# records, field by field, as the Linux build over another copy; the unzipped folder must be
# left exactly as it was.
#   bash scripts/windows/check_zip.sh     (after package.sh; the Linux build in build/)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${TESSAVEL_WIN_BUILD_DIR:-$root/build/win64}"
linux_build="${TESSAVEL_BUILD_DIR:-$root/build}"
source "$here/wine_env.sh"
wine_prefix_ready
version="$(sed -n 's/^project(tessavel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
zip="$build/Tessavel-$version-win64.zip"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

mkdir "$scratch/unzipped"
unzip -q "$zip" -d "$scratch/unzipped"
program="$scratch/unzipped/Tessavel-$version-win64"
cp -r "$root/samples/invoices" "$scratch/win"
python3 - "$root/samples" "$scratch/win/数电发票下载.zip" <<'PY'
import sys, zipfile
class GbkName(zipfile.ZipInfo):
    __slots__ = ()
    def _encodeFilenameFlags(self):
        return self.filename.encode("gbk"), self.flag_bits & ~0x800
samples, target = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
    z.write(f"{samples}/ofd/电子发票_办公用品_OFD版.ofd", "数电发票/电子发票_办公用品_OFD版.ofd")
    z.write(f"{samples}/invoices/电子发票_手机拍照.jpg", "数电发票/电子发票_手机拍照.jpg")
    gbk = GbkName("数电发票/电子发票_办公用品.pdf")
    gbk.compress_type = zipfile.ZIP_DEFLATED
    gbk.external_attr = 0o644 << 16
    with open(f"{samples}/invoices/电子发票_办公用品.pdf", "rb") as f:
        z.writestr(gbk, f.read())
PY
cp -r "$scratch/win" "$scratch/linux"
state() { (cd "$program" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
before="$(state)"

t0=$(date +%s.%N)
timeout 600 wine "$program/tessavel-batch.exe" "Z:$scratch/win" --jsonl "Z:$scratch/win.jsonl" \
  >"$scratch/win.out" 2>"$scratch/win.err" || { cat "$scratch/win.out" "$scratch/win.err"; echo "check_zip: the Windows run failed" >&2; exit 1; }
t1=$(date +%s.%N)
"$linux_build/app/tessavel-batch" "$scratch/linux" --jsonl "$scratch/linux.jsonl" >"$scratch/linux.out" 2>/dev/null
t2=$(date +%s.%N)
awk -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN { printf "check_zip: batch over the samples: Wine %.1f s, native %.1f s\n", b - a, c - b }'
sed 's/\r$//' "$scratch/win.out"

[[ "$(state)" == "$before" ]] || { echo "check_zip: the run changed files of the unzipped program" >&2; exit 1; }
python3 - "$scratch/win.jsonl" "$scratch/linux.jsonl" <<'PY'
import json, sys
win = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
lin = [json.loads(l) for l in open(sys.argv[2], encoding="utf-8")]
bad = 0
by_file = {r["file"]: r for r in win}
for name in sorted(set(by_file) - {r["file"] for r in lin}):
    print(f"check_zip: {name}: only in the Windows run"); bad += 1
for l in lin:
    w = by_file.get(l["file"])
    if w is None:
        print(f"check_zip: {l['file']}: missing from the Windows run"); bad += 1
        continue
    for field in l:
        if w.get(field) != l[field]:
            print(f"check_zip: {l['file']}: {field}: Windows {w.get(field)!r} / Linux {l[field]!r}"); bad += 1
print(f"check_zip: {len(lin)} records, {bad} differences")
sys.exit(1 if bad else 0)
PY
