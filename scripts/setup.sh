#!/usr/bin/env bash
# The set-up's one entry (the README, the test command and the Windows zip call it): installs
# what the build and the tests need; the steps are in scripts/setup/.
set -euo pipefail
exec bash "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/setup/setup.sh" "$@"
