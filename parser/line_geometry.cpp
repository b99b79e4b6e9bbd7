#include "parser/line_geometry.h"

#include <algorithm>

namespace tessavel::parser {

void sort_row_order(std::vector<const TextLine*>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const TextLine* a, const TextLine* b) {
        if (a->cy != b->cy) return a->cy < b->cy;
        return a->cx < b->cx;
    });
}

}  // namespace tessavel::parser
