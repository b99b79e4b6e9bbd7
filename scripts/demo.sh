#!/usr/bin/env bash
# Installs what is missing, builds, and runs the product on a copy of the sample folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSAVEL_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
work="$(mktemp -d)/样例票据"
cp -r "$root/samples/invoices" "$work"
echo "demo: running on a copy of the samples in $work"
status=0
"$build/app/tessavel" --selftest "$work" || status=$?
echo "demo: exit code $status; report written to $work/selftest.log"
exit "$status"
