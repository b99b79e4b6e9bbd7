#!/usr/bin/env bash
# Holds the floors of docs/architecture.md: a product module includes only itself and the
# modules below it, nothing below app/ includes Qt, and nothing below app/ prints or exits.
# It also holds one naming rule: a function defined in a .cpp's anonymous namespace is
# file-local, so its name begins with `_`.
# Usage: check_layers.sh [SOURCE_ROOT]. Prints each breach and exits 1 when there is any.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

# Each module and what it may include, from the ground up: the arrows that exist, no more, so
# that a new one is a decision taken here. Each points down the floors; modules on one floor
# do not include each other (that is how two of them would come to know each other). A
# module's sub-folders (prepare/pdf/, app/batch/) are the module.
declare -A may_include=(
  [common]="common"
  [ocr]="common ocr"
  [parser]="common ocr parser"
  [textlayer]="common ocr textlayer"
  [checks]="common parser checks"
  [prepare]="common parser textlayer prepare"
  [excel_out]="common parser checks excel_out"
  [run]="common ocr parser textlayer checks prepare excel_out run"
  [app]="common parser checks prepare excel_out run app"
)
# Known breaches, each with the reason it stands and who removes it: "file -> module".
allowed_breaches=(
)

# Files whose file-local helpers may lack the `_` for a while, each with the reason and who
# renames them (a file reworked on another branch at once, where renaming would only collide).
unprefixed_helpers_allowed=(
)

# Prints "file:line:name" for each function defined directly in an anonymous namespace whose
# name does not begin with `_`. Comments, strings, character literals, raw strings and
# preprocessor lines are passed over, so their braces do not count; a definition is a
# statement opening a block that has a name before its first "(" and no "=" there (a lambda
# or an initialiser has one), and that is no struct, class, enum or namespace.
read -r -d '' unprefixed_helpers_awk <<'AWK' || true
function reset() { depth = 0; stmt = ""; in_comment = 0; raw_end = "" }
function open_block(t, pre, name, rest, p) {
  t = stmt
  gsub(/^[ \t]+|[ \t]+$/, "", t)
  if (t == "namespace") { kind[++depth] = "anon"; return }
  if (depth > 0 && kind[depth] == "anon" &&
      t !~ /^(struct|class|enum|union|namespace|extern)([^A-Za-z0-9_]|$)/ && (p = index(t, "(")) > 0) {
    pre = substr(t, 1, p - 1)
    sub(/[ \t]+$/, "", pre)
    if (pre !~ /=/ && pre !~ /(^|[^A-Za-z0-9_])operator/ && match(pre, /[A-Za-z_][A-Za-z0-9_]*$/)) {
      name = substr(pre, RSTART, RLENGTH)
      rest = substr(pre, 1, RSTART - 1)
      if (rest !~ /^[ \t]*$/ && rest !~ /(::|~)[ \t]*$/ && substr(name, 1, 1) != "_")
        print FILENAME ":" stmt_line ":" name
    }
  }
  kind[++depth] = "block"
}
FNR == 1 { reset() }
{
  s = $0; n = length(s); i = 1
  if (raw_end != "") {
    j = index(s, raw_end)
    if (!j) next
    i = j + length(raw_end); raw_end = ""
  }
  if (in_comment) {
    j = index(s, "*/")
    if (!j) next
    i = j + 2; in_comment = 0
  }
  if (i == 1 && s ~ /^[ \t]*#/) next
  while (i <= n) {
    c = substr(s, i, 1)
    if (c == "/" && substr(s, i + 1, 1) == "/") break
    if (c == "/" && substr(s, i + 1, 1) == "*") {
      j = index(substr(s, i + 2), "*/")
      if (!j) { in_comment = 1; break }
      i += j + 3; continue
    }
    if (c == "\"" && stmt ~ /(^|[^A-Za-z0-9_])(u8|u|U|L)?R$/) {
      p = index(substr(s, i + 1), "(")
      raw_end = ")" substr(s, i + 1, p - 1) "\""
      j = index(substr(s, i + p + 1), raw_end)
      if (!j) break
      i += p + j + length(raw_end); raw_end = ""; stmt = stmt "\"\""; continue
    }
    if (c == "\"" || (c == "'" && stmt !~ /(^|[^A-Za-z0-9_])[0-9][A-Za-z0-9_']*$/)) {
      j = i + 1
      while (j <= n && substr(s, j, 1) != c) j += (substr(s, j, 1) == "\\") ? 2 : 1
      i = j + 1; stmt = stmt c c; continue
    }
    if (c == "{") { open_block(); stmt = ""; i++; continue }
    if (c == "}") { if (depth > 0) depth--; stmt = ""; i++; continue }
    if (c == ";") { stmt = ""; i++; continue }
    if (stmt ~ /^[ \t]*$/ && c !~ /[ \t]/) stmt_line = FNR
    stmt = stmt c; i++
  }
  stmt = stmt " "
}
AWK

breaches=0
breach() {
  echo "layer rule: $1" >&2
  breaches=$((breaches + 1))
}

listed() {  # entry list-entries...: whether the entry is one of the list's
  local entry="$1"
  shift
  local listed_entry
  for listed_entry in "$@"; do
    [[ "$listed_entry" == "$entry" ]] && return 0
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
    listed "${file#"$root/"} -> $target" "${allowed_breaches[@]}" && continue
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

sources=()
for module in "${!may_include[@]}"; do
  [[ -d "$root/$module" ]] || continue
  while IFS= read -r -d '' file; do sources+=("$file"); done < <(find "$root/$module" -name '*.cpp' -print0)
done
if ((${#sources[@]} > 0)); then
  while IFS=: read -r file line name; do
    [[ -n "$file" ]] || continue
    listed "${file#"$root/"}" "${unprefixed_helpers_allowed[@]}" && continue
    breach "${file#"$root/"}:$line: $name() is file-local (anonymous namespace), so its name begins with _"
  done < <(awk "$unprefixed_helpers_awk" "${sources[@]}")
fi

if ((breaches > 0)); then
  echo "layer rules: $breaches breach(es); see docs/architecture.md" >&2
  exit 1
fi
echo "layer rules: held"
