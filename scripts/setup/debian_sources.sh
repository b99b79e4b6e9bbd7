# Debian source packages for the dependencies built from source (sourced, not run). Sources come
# from `apt-get source` under a private apt configuration (the system's sources are never
# touched) and are unpacked only after their .dsc matches the pinned checksum; dpkg-source then
# checks every file the .dsc names.

DEBIAN_SOURCES_KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

private_apt() {  # cache suite -> prints apt-get options for a deb-src-only private configuration
  local dir="$1/apt-$2"
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
  echo "deb-src [signed-by=$DEBIAN_SOURCES_KEYRING] http://deb.debian.org/debian $2 main" >"$dir/sources.list"
  echo "-o Dir::Etc::SourceList=$dir/sources.list -o Dir::Etc::SourceParts=/dev/null" \
       "-o Dir::State::Lists=$dir/lists -o Dir::Cache=$dir/cache -o APT::Sandbox::User=root"
}

dsc_name() {  # package version -> the .dsc file name (the epoch is not part of it)
  echo "${1}_${2#*:}.dsc"
}

source_dir_name() {  # package version -> the unpacked folder's name (no epoch, no Debian revision)
  local dir="${1}-${2#*:}"
  echo "${dir%-*}"
}

# Reads lines "package version sha256-of-its-.dsc" (of suite's main, bookworm unless named) from
# standard input; fetches into src-dir what is missing or does not match, and unpacks each
# package there once.
fetch_debian_sources() {  # cache src-dir log-dir [suite]
  local cache=$1 src=$2 logs=$3 suite=${4:-bookworm}
  local opts pkg ver sum dsc dir updated=0
  opts="$(private_apt "$cache" "$suite")"
  mkdir -p "$src" "$logs"
  while read -r pkg ver sum; do
    [[ -n "$pkg" ]] || continue
    dsc="$(dsc_name "$pkg" "$ver")"
    if [[ ! -f "$src/$dsc" ]] || ! sha256sum --check --status <<<"$sum  $src/$dsc"; then
      if ((updated == 0)); then apt-get $opts update -q >"$logs/apt-update.log" 2>&1; updated=1; fi
      (cd "$src" && apt-get $opts source --download-only -q "$pkg=$ver" >>"$logs/apt-source.log" 2>&1)
    fi
    if ! sha256sum --check --status <<<"$sum  $src/$dsc"; then
      echo "debian_sources: $dsc does not match its pinned checksum" >&2; return 1
    fi
    dir="$src/$(source_dir_name "$pkg" "$ver")"
    [[ -d "$dir" ]] || (cd "$src" && dpkg-source -x "$dsc" "$dir" >>"$logs/unpack.log" 2>&1)
  done
}
