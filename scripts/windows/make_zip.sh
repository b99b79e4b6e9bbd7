#!/usr/bin/env bash
# The portable Windows zip from a fresh clone: installs what is missing, cross-builds the
# dependencies when this machine has none for the pinned versions (about 12 min on 15 cores,
# 40 on 2), builds the programs and packs build/win64/Tessavel-<version>-win64.zip.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$here/../setup.sh"
bash "$here/build_deps.sh"
bash "$here/build.sh"
bash "$here/package.sh"
