#!/usr/bin/env bash
# Each case builds a small tree, runs the layer check on it and compares the verdict.
set -uo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/check_layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME EXPECTED_EXIT EXPECTED_TEXT FILE CONTENT [FILE CONTENT]...
case_() {
  local name="$1" want_rc="$2" want_text="$3"
  shift 3
  local tree="$work/$name"
  mkdir -p "$tree/common" "$tree/ocr"
  echo '#include "common/error.h"' >"$tree/ocr/base.cpp"
  while (($# >= 2)); do
    mkdir -p "$(dirname "$tree/$1")"
    printf '%s\n' "$2" >"$tree/$1"
    shift 2
  done
  local out rc
  out="$(bash "$check" "$tree" 2>&1)"
  rc=$?
  if [[ "$rc" != "$want_rc" || "$out" != *"$want_text"* ]]; then
    echo "FAIL $name: exit $rc, output: $out" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

case_ downward_includes_hold 0 "held" \
  app/main.cpp '#include "run/recognition_run.h"' \
  run/run.cpp '#include "prepare/prepare.h"' \
  textlayer/t.h '#include "ocr/detection.h"'
case_ engine_including_textlayer_fails 1 "ocr/engine.cpp:2 includes textlayer/" \
  ocr/engine.cpp $'#include "ocr/engine.h"\n#include "textlayer/soundness.h"'
case_ same_floor_include_fails 1 "parser/p.cpp:1 includes textlayer/" \
  parser/p.cpp '#include "textlayer/text_chars.h"'
case_ common_including_ocr_fails 1 "common/c.h:1 includes ocr/" \
  common/c.h '#  include "ocr/ocr_engine.h"'
case_ tests_and_libraries_are_not_modules 0 "held" \
  run/r.cpp $'#include "tests/support/unique_temp.h"\n#include "xlsxwriter/utility.h"'
case_ checks_between_the_parser_and_the_workbook_holds 0 "held" \
  checks/c.cpp '#include "parser/invoice_fields.h"' \
  excel_out/e.cpp '#include "checks/finding.h"'
case_ checks_including_the_workbook_fails 1 "checks/c.cpp:1 includes excel_out/" \
  checks/c.cpp '#include "excel_out/sheet_columns.h"'
case_ arrows_that_exist_hold 0 "held" \
  prepare/mupdf/m.cpp '#include "textlayer/text_layer.h"' \
  prepare/p.cpp '#include "prepare/mupdf/mupdf_call.h"' \
  excel_out/e.cpp '#include "parser/invoice_fields.h"' \
  run/r.cpp '#include "ocr/ocr_engine.h"' \
  app/batch/b.cpp '#include "checks/finding.h"'
case_ preparation_including_the_engine_fails 1 "prepare/ofd/o.cpp:1 includes ocr/" \
  prepare/ofd/o.cpp '#include "ocr/ocr_engine.h"'
case_ checks_including_the_engine_fails 1 "checks/c.cpp:1 includes ocr/" \
  checks/c.cpp '#include "ocr/detection.h"'
case_ workbook_including_the_text_layer_fails 1 "excel_out/e.cpp:1 includes textlayer/" \
  excel_out/e.cpp '#include "textlayer/text_layer.h"'
case_ window_including_the_engine_fails 1 "app/w.cpp:1 includes ocr/" \
  app/w.cpp '#include "ocr/ppocr_engine.h"'
case_ qt_below_app_fails 1 "run/q.cpp:1: Qt below app/" \
  run/q.cpp '#include <QString>'
case_ qt_in_app_holds 0 "held" \
  app/w.cpp '#include <QWidget>'
case_ printing_below_app_fails 1 "printing or exiting below app/" \
  parser/p.cpp 'void f() { std::cerr << "x"; }'
case_ exit_below_app_fails 1 "printing or exiting below app/" \
  prepare/p.cpp 'void f() { std::exit(2); }'
case_ formatting_into_a_buffer_holds 0 "held" \
  ocr/s.cpp 'void f(char* b) { std::snprintf(b, 4, "%d", 1); }'
case_ printing_in_app_holds 0 "held" \
  app/p.cpp 'int main() { std::printf("x"); }'
case_ prefixed_file_local_helpers_hold 0 "held" \
  checks/c.cpp $'namespace tessavel::checks {\nnamespace {\nint _twice(int x) { return 2 * x; }\n}  // namespace\nint public_entry(int x) { return _twice(x); }\n}'
case_ unprefixed_file_local_helper_fails 1 "parser/p.cpp:3: twice() is file-local" \
  parser/p.cpp $'namespace tessavel::parser {\nnamespace {\nint twice(int x) { return 2 * x; }\n}  // namespace\n}'
case_ helper_signature_over_lines_names_its_first_line 1 "common/c.cpp:3: joined() is file-local" \
  common/c.cpp $'namespace {\n\nstd::string\njoined(const std::string& a,\n       const std::string& b) {\n    return a + b;\n}\n}'
case_ template_helper_fails 1 "ocr/t.cpp:2: largest() is file-local" \
  ocr/t.cpp $'namespace {\ntemplate <class T>\nT largest(T a, T b) { return a < b ? b : a; }\n}'
case_ constants_lambdas_and_types_in_anonymous_namespace_hold 0 "held" \
  run/r.cpp $'namespace {\nconstexpr int LIMIT = 3;\nconst auto twice = [](int x) { return 2 * x; };\nstruct Row {\n    int cells() const { return 1; }\n};\nenum class Side { left, right };\nbool operator<(const Row&, const Row&) { return false; }\n}'
case_ functions_outside_anonymous_namespace_hold 0 "held" \
  excel_out/e.cpp $'namespace tessavel::excel_out {\nnamespace {\nint _one() { return 1; }\n}\nint exported() { return _one(); }\n}'
case_ braces_in_comments_and_literals_do_not_close_the_namespace 1 "prepare/p.cpp:8: late() is file-local" \
  prepare/p.cpp $'namespace {\nconst char* CLOSE = "}";\nconst char BRACE = \'}\';\nconst char* RAW = R"x(")} {)x";\n// }\n/* } */\nconstexpr long BIG = 10\'000;\nint late() { return 0; }\n}'
case_ helpers_in_headers_are_not_read 0 "held" \
  parser/h.h $'namespace {\ninline int twice(int x) { return 2 * x; }\n}'

if ((failures > 0)); then
  echo "$failures case(s) failed" >&2
  exit 1
fi
