#!/usr/bin/env bash
# Installs what is missing, builds, and runs a recognition of a copy of the sample folder with
# tessavel-batch. The copy stays in the build folder, so a repeated demo reuses its rendered pages.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSAVEL_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
demo="$build/demo"
work="$demo/样例票据"
mkdir -p "$work"
cp -u "$root"/samples/invoices/* "$work"/
echo "demo: recognising the copy of the samples in $work"
status=0
"$build/app/tessavel-batch" "$work" --jsonl "$demo/records.jsonl" || status=$?
if [[ $status -eq 0 ]]; then
  echo "demo: workbook written to $work/处理后/Tessavel.xlsx; one JSON line per page in $demo/records.jsonl"
else
  echo "demo: tessavel-batch ended with exit code $status"
fi
exit "$status"
