# Sourced by build_deps.sh after the recipes: the content-keyed cache of the Windows prefix.
# A step's key hashes what every step shares (the toolchain file, the cross compilers, the
# rewrite of the pkg-config files), the step's own recipe and the helpers it calls as bash
# prints them, the pins of what it is built from (deps.txt), its patches and the keys of the
# steps it builds on. The prefix P is named after all the keys; a new one is seeded from the
# prefix that shares the most steps, and a step is built again only when its stamp in
# P/.done does not hold its key.
# Sets KEY (step -> key), step_names (in build order), P and L.

pin_of() {  # one entry of the STEPS table's "built from" column -> the text that pins it
  case "$1" in
    -) ;;
    \*) echo "$SOURCES $TRIXIE_SOURCES $GUMBO_VERSION $GUMBO_ORIG_SHA256" ;;
    deb:*) echo "$1 $(dpkg-query -W -f='${Version}' "${1#deb:}" 2>/dev/null || echo missing)" ;;
    gumbo-parser) echo "$GUMBO_VERSION $GUMBO_ORIG_SHA256" ;;
    onnxruntime-node) echo "$ORT_NPM $ORT_NPM_SHA256 $ORT_DLL_SHA256" ;;
    *) grep -E "^$1 " <<<"$SOURCES"$'\n'"$TRIXIE_SOURCES" || { echo "build_deps: no pinned source $1" >&2; exit 1; } ;;
  esac
}

# What every step shares: the toolchain file, the cross compilers, and the rewrite of the
# pkg-config files once all steps are done.
shared_key="$( { cat "$TC"
                 dpkg-query -W gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev 2>/dev/null
                 declare -f static_pc; } | sha256sum | cut -c1-16)"
helpers_of() {  # step -> the helpers and settings its commands use, as they are written here
  local body h
  body="$(declare -f "$1")"
  for h in cm write_pc; do
    [[ "$body" =~ (^|[[:space:]\;\(])$h[[:space:]] ]] && declare -f "$h"
  done
  [[ "$body" != *'$MZ'* ]] || echo "$MZ"
}
declare -A KEY
step_names=()
while read -r step from on; do
  step_names+=("$step")
  IFS=, read -r -a froms <<<"$from"
  IFS=, read -r -a ons <<<"$on"
  KEY[$step]="$( {
    echo "$shared_key"; declare -f "$step"; helpers_of "$step"
    for f in "${froms[@]}"; do
      pin_of "$f"
      [[ "$f" == [-*]* || "$f" == deb:* ]] || cat "$here/patches/$f"-*.patch 2>/dev/null || true
    done
    for d in "${ons[@]}"; do [[ "$d" == - ]] || echo "$d ${KEY[$d]:?step $step is listed before $d}"; done
  } | sha256sum | cut -c1-16)"
done <<<"$STEPS"
P="$cache/prefix-$(for s in "${step_names[@]}"; do echo "$s ${KEY[$s]}"; done | sha256sum | cut -c1-16)"
L="$P/logs"
work_of() { echo "$B/$1-${KEY[$1]}"; }

stamp_matches() {  # prefix step -> whether that prefix built the step as its key now says
  [[ -f "$1/.done/$2" && "$(cat "$1/.done/$2")" == "${KEY[$2]}" ]]
}

best_seed() {  # -> the other prefix that shares the most steps, if any shares one
  local best="" best_n=0 other n s
  # An unfinished prefix counts too: a step's stamp is written only once the step succeeded.
  for other in "$cache"/prefix-*; do
    [[ -d "$other" && "$(basename "$other")" != *.* && "$other" != "$P" ]] || continue
    n=0
    for s in "${step_names[@]}"; do stamp_matches "$other" "$s" && n=$((n + 1)); done
    ((n > best_n)) && { best="$other"; best_n=$n; }
  done
  echo "$best"
}

plan() {  # -> the steps a run would build, one a line
  local from="$P" s
  [[ -d "$P" ]] || from="$(best_seed)"
  for s in "${step_names[@]}"; do [[ -n "$from" ]] && stamp_matches "$from" "$s" || echo "$s"; done
}

seed_prefix() {  # a new prefix starts as a copy of the one that shares the most steps
  local best s
  best="$(best_seed)"
  [[ -n "$best" ]] || return 0
  echo "build_deps: starting from $best ($(plan | wc -l) of ${#step_names[@]} steps to build)"
  local tmp="$P.seeding"
  rm -rf "$tmp"
  cp -a --reflink=auto "$best" "$tmp"
  rm -f "$tmp/.complete"
  rm -rf "$tmp/logs"; mkdir -p "$tmp/logs"
  # Installed files name their prefix (pkg-config, CMake packages, Qt's configuration, a path
  # compiled into OpenCV). Both names have the same length, so binaries stay intact.
  grep -rlZF -- "$best" "$tmp" | xargs -0 -r perl -pi -e "s|\Q$best\E|$P|g"
  local link target
  find "$tmp" -type l -lname "$best/*" -print0 | while IFS= read -r -d '' link; do
    target="$(readlink "$link")"; ln -sfn "$P${target#"$best"}" "$link"
  done
  for s in "${step_names[@]}"; do stamp_matches "$tmp" "$s" || rm -f "$tmp/.done/$s"; done
  mv "$tmp" "$P"
}
