#!/usr/bin/env bash
# Holds the floors of docs/architecture.md: a product module includes only itself and the
# modules below it, nothing below app/ includes Qt, and nothing below app/ prints or exits.
# Usage: check_layers.sh [SOURCE_ROOT]. Prints each breach and exits 1 when there is any.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

# Each module and what it may include, from the ground up. Modules on one floor do not
# include each other either: that is how two of them would come to know each other.
declare -A may_include=(
  [common]="common"
  [ocr]="common ocr"
  [parser]="common ocr parser"
  [textlayer]="common ocr textlayer"
  [checks]="common ocr parser textlayer checks"
  [prepare]="common ocr parser textlayer checks prepare"
  [excel_out]="common ocr parser textlayer checks excel_out"
  [run]="common ocr parser textlayer checks prepare excel_out run"
  [app]="common ocr parser textlayer checks prepare excel_out run app"
)
# Known breaches, each with the reason it stands and who removes it: "file -> module".
allowed_breaches=(
)

breaches=0
breach() {
  echo "layer rule: $1" >&2
  breaches=$((breaches + 1))
}

is_allowed() {
  local entry
  for entry in "${allowed_breaches[@]}"; do
    [[ "$entry" == "$1" ]] && return 0
  done
  return 1
}

for module in "${!may_include[@]}"; do
  [[ -d "$root/$module" ]] || continue
  while IFS=: read -r file line target; do
    [[ -n "$file" ]] || continue
    target="${target#*\"}"
    target="${target%%/*}"
    [[ -n "${may_include[$target]+set}" ]] || continue  # not a product module (tests/, a library)
    [[ " ${may_include[$module]} " == *" $target "* ]] && continue
    is_allowed "${file#"$root/"} -> $target" && continue
    breach "${file#"$root/"}:$line includes $target/, which $module/ may not include"
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' \
             "$root/$module" || true)

  [[ "$module" == app ]] && continue
  while IFS=: read -r file line _; do
    [[ -n "$file" ]] && breach "${file#"$root/"}:$line: Qt below app/"
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' \
             "$root/$module" || true)
  # Modules throw; only app/ prints or ends the process.
  while IFS=: read -r file line _; do
    [[ -n "$file" ]] && breach "${file#"$root/"}:$line: printing or exiting below app/"
  done < <(grep -rnE --include='*.h' --include='*.cpp' \
             'std::(cout|cerr|clog)\b|(^|[^[:alnum:]_])(printf|fprintf|puts|fputs|perror|exit|_Exit|quick_exit|abort)[[:space:]]*\(' \
             "$root/$module" || true)
done

if ((breaches > 0)); then
  echo "layer rules: $breaches breach(es); see docs/architecture.md" >&2
  exit 1
fi
echo "layer rules: held"
