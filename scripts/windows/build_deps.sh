#!/usr/bin/env bash
# Cross-builds every Windows (x86_64-w64-mingw32) dependency of Tessavel from Debian bookworm's
# (and, where bookworm has none, trixie's) source packages into one prefix, and puts the ONNX Runtime DLL the Wine tests run beside it.
#
#   bash scripts/windows/build_deps.sh            build what is missing (J parallel jobs, default 10)
#   bash scripts/windows/build_deps.sh --prefix   print the prefix folder and exit
#   bash scripts/windows/build_deps.sh --keys     print each step's key and exit
#   bash scripts/windows/build_deps.sh --plan     print the steps a run would build and exit
#
# The prefix lives in a per-machine cache outside any clone (TESSAVEL_WIN_CACHE, default
# /var/cache/tessavel-win64), so every clone on the machine reuses a finished one. Each step has
# a key: a hash of its own commands, the pinned sources and installed packages it is built from,
# its patches, the helpers it calls, what every step shares (toolchain file, cross compiler) and
# the keys of the steps it builds on. The prefix is named after all the keys. A new prefix starts
# as a copy of the one that shares the most keys, and only the steps whose key changed are built
# again: a changed step costs itself and the steps built on it, not the whole set. Older prefixes
# stay as they are (clones of older revisions use them); delete one by hand when none does.
# Sources come from `apt-get source` under a private apt configuration (the system's sources are
# never touched) and are unpacked only after their .dsc matches the pinned checksum; dpkg-source
# then checks every file the .dsc names. nlohmann-json, header-only, is copied from its installed
# Debian package. Needs the Windows packages of scripts/setup/apt-packages.txt (scripts/setup.sh).
# The pins and the step table are in deps.txt, the recipes in recipes.sh, the keys, prefixes and
# seeding in step_cache.sh; docs/windows-build.md says how they fit.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${TESSAVEL_WIN_CACHE:-/var/cache/tessavel-win64}"
J="${J:-10}"
X=x86_64-w64-mingw32
S="$cache/src"
B="$cache/build"
TC="$(cd "$here/../.." && pwd)/cmake/toolchain-mingw64.cmake"
# shellcheck source=../setup/debian_sources.sh
source "$here/../setup/debian_sources.sh"

deps_section() {  # name -> the lines of that [section] of deps.txt, without comments and blanks
  awk -v want="[$1]" '/^\[/ { on = ($0 == want); next } on && !/^[[:space:]]*(#|$)/' "$here/deps.txt"
}
SOURCES="$(deps_section sources)"
TRIXIE_SOURCES="$(deps_section trixie)"
STEPS="$(deps_section steps)"
while read -r name value; do
  [[ "$name" =~ ^[A-Z][A-Z0-9_]*$ ]] || { echo "build_deps: deps.txt: bad pin name $name" >&2; exit 1; }
  printf -v "$name" '%s' "$value"
done < <(deps_section pins)

fetch_sources() {
  fetch_debian_sources "$cache" "$S" "$L" <<<"$SOURCES"
  fetch_debian_sources "$cache" "$S" "$L" trixie <<<"$TRIXIE_SOURCES"

  if ! sha256sum --check --status <<<"$GUMBO_ORIG_SHA256  $S/$GUMBO_ORIG" 2>/dev/null; then
    local t; t="$(private_apt "$cache" trixie)"
    apt-get $t update -q >"$L/apt-update-trixie.log" 2>&1
    # The .dsc and the Debian tarball 404; apt still fetches and checks the orig tarball.
    (cd "$S" && apt-get $t source --download-only -q "gumbo-parser=$GUMBO_VERSION" >>"$L/apt-source.log" 2>&1) || true
    if ! sha256sum --check --status <<<"$GUMBO_ORIG_SHA256  $S/$GUMBO_ORIG"; then
      echo "build_deps: $GUMBO_ORIG missing or not matching its pinned checksum" >&2; exit 1
    fi
  fi
  [[ -d "$S/gumbo-parser" ]] || (cd "$S" && mkdir gumbo-parser && tar -xJf "$GUMBO_ORIG" -C gumbo-parser --strip-components=1)
}

# shellcheck source=recipes.sh
source "$here/recipes.sh"
# shellcheck source=step_cache.sh
source "$here/step_cache.sh"

case "${1:-}" in
  --prefix) echo "$P"; exit 0 ;;
  --keys) for s in "${step_names[@]}"; do echo "$s ${KEY[$s]}"; done; exit 0 ;;
  --plan) [[ -f "$P/.complete" ]] || plan; exit 0 ;;
esac
if [[ -f "$P/.complete" ]]; then
  echo "build_deps: Windows dependencies in place ($P)"
  exit 0
fi

# --- Building ---------------------------------------------------------------------------------

mkdir -p "$cache"
# One build at a time on the machine: the work folders and the source tree are shared.
exec 9>"$cache/.build.lock"
flock 9

[[ -d "$P" ]] || seed_prefix
mkdir -p "$S" "$B" "$P/.done" "$L"
export TESSAVEL_WIN_PREFIX="$P"
fetch_sources
t_all=$(date +%s)
for s in "${step_names[@]}"; do
  stamp_matches "$P" "$s" && continue
  t0=$(date +%s); echo "build_deps: $s"
  W="$(work_of "$s")"
  rm -rf "$W"; mkdir -p "$W"
  # A subshell of its own, not a condition: inside an if, bash ignores set -e.
  set +e
  (set -e; $s)
  rc=$?
  set -e
  if ((rc != 0)); then echo "build_deps: step $s failed, see $L/$s*.log" >&2; exit 1; fi
  echo "$s $(( $(date +%s) - t0 ))s" >>"$L/times.txt"
  echo "${KEY[$s]}" >"$P/.done/$s"
  # ICU's build folder is kept: icu_trim makes the trimmed data with it.
  [[ "$s" == icu ]] || rm -rf "$W"
done
static_pc
touch "$P/.complete"
echo "build_deps: Windows dependencies built in $(( $(date +%s) - t_all ))s ($P)"
