#!/usr/bin/env bash
# Fetches the Debian source packages that the Linux build compiles parts of itself: OpenCV's
# image codecs (cmake/opencv.cmake) and the QR code reader zxing-cpp (cmake/zxing.cmake). They
# go into a per-machine cache outside any clone (TESSAVEL_SRC_CACHE, default
# /var/cache/tessavel-src), shared by every clone on the machine; a second run downloads nothing.
#   bash scripts/setup/fetch_sources.sh    fetch and unpack what is missing
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${TESSAVEL_SRC_CACHE:-/var/cache/tessavel-src}"
# shellcheck source=debian_sources.sh
source "$here/debian_sources.sh"

# Source package, version, sha256 of its .dsc (bookworm main): the version of the installed
# libopencv-dev, so the codecs built from it match the core and imgproc libraries they link.
read -r -d '' SOURCES <<'LIST' || true
opencv        4.6.0+dfsg-12             66d014c59f65ed670ee05d5695e5c0a500fa7ce2539a32bfa15ef5a9da2a4ffd
LIST

fetch_debian_sources "$cache" "$cache/src" "$cache/logs" <<<"$SOURCES"

# zxing-cpp from trixie main (bookworm's 1.4 source is gone from the mirror): the same source
# the Windows build compiles, so both platforms read a QR code alike.
read -r -d '' TRIXIE_SOURCES <<'LIST' || true
zxing-cpp     2.3.0-4                   9b1cd5f190ef2fe41a7cdaa0421ff2c9096157f56d7072579263859c334dff6d
LIST
fetch_debian_sources "$cache" "$cache/src" "$cache/logs" trixie <<<"$TRIXIE_SOURCES"
echo "fetch_sources: Debian sources in place ($cache/src)"
