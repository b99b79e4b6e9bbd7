#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine (run as root).
# Idempotent: a second run finds everything in place and installs nothing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$here/apt-packages.txt")
missing=()
for entry in "${wanted[@]}"; do
  pkg="${entry%%|*}"
  if [[ "$entry" == *"|"* ]] && command -v "${entry#*|}" >/dev/null 2>&1; then continue; fi
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

bash "$here/fetch_sources.sh"
if [[ -x "$here/fetch_ocr_assets.sh" || -f "$here/fetch_ocr_assets.sh" ]]; then
  bash "$here/fetch_ocr_assets.sh"
fi
