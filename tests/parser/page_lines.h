#pragma once
// Text lines written as the tables of the recognition rules show them: text, cx, cy, and where
// the rule reads it, the box's width.

#include <string>
#include <utility>
#include <vector>

#include "parser/text_lines.h"

namespace tessavel::parser::fixtures {

struct L {
    std::string text;
    double cx = 0;
    double cy = 0;
    double width = 0;  ///< 0 for a box known by its centre alone
};

inline std::vector<TextLine> page(const std::vector<L>& rows) {
    std::vector<TextLine> lines;
    for (const L& r : rows) lines.push_back({r.cx, r.cy, r.text, r.width / 2});
    return lines;
}

/// One line per text, far apart, for rules that read the texts alone.
inline std::vector<TextLine> texts(const std::vector<std::string>& texts) {
    std::vector<TextLine> lines;
    double y = 100;
    for (const std::string& t : texts) lines.push_back({500, y += 100, t});
    return lines;
}

}  // namespace tessavel::parser::fixtures
