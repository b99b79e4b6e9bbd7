#include "excel_out/styles.h"

namespace tessavel::excel_out {

namespace {
// Columns from F on hold counts, amounts and the item texts that read best flush right.
constexpr int FIRST_RIGHT_COLUMN = 6;
}  // namespace

CellStyle _style(RowKind kind, int column) {
    CellStyle style;
    style.border = BORDER;
    style.font = kind == RowKind::header ? HEADER_FONT : BODY_FONT;
    if (kind == RowKind::header) {
        style.fill = HEADER_FILL;
        style.alignment = CENTER;
    } else if (kind == RowKind::total) {
        style.fill = TOTAL_FILL;
    } else if (column >= FIRST_RIGHT_COLUMN) {
        style.alignment = RIGHT;
    }
    return style;
}

}  // namespace tessavel::excel_out
