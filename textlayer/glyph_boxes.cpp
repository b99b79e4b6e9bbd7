#include "textlayer/glyph_boxes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "common/utf8_text.h"
#include "textlayer/text_chars.h"

namespace tessavel::textlayer {

namespace {

// Fake bold draws the same glyph again a fraction of a point away.
constexpr double OVERPRINT_OFFSET = 0.1;
// Baselines closer than this share of the character height are one baseline.
constexpr double BASELINE_TOLERANCE = 0.25;
// A lone ideograph has no neighbour closer than this; letter-spacing is judged between lone ones.
constexpr double LONE_GAP = 0.5;
// A gap this wide between two non-CJK glyphs reads as a space even where none was drawn.
constexpr double SPACE_GAP = 0.3;
// Text set with at least this letter-spacing draws its glyphs one by one and leaves its spaces
// undrawn: a gap this much wider than the spacing is one.
constexpr double SPACED_TEXT = 0.1;
constexpr double SPACED_WORD_GAP = 0.15;

struct Placed {
    Glyph glyph;
    bool space_before = false;  ///< whitespace stood before it on its own line
};

double _gap(const Placed& left, const Placed& right) { return right.glyph.x0 - left.glyph.x1; }

double _height(const Placed& a, const Placed& b) { return std::max(a.glyph.size, b.glyph.size); }

// Whether a glyph that begins a new extraction line still follows the whitespace that ended
// the last one: text set a glyph at a time draws its spaces as lines of their own.
bool _follows(const Glyph& space, const Glyph& g) {
    const double size = std::max(space.size, g.size);
    return std::abs(space.baseline - g.baseline) <= BASELINE_TOLERANCE * size && g.x0 >= space.x0 &&
           g.x0 - space.x1 < size;
}

// Visible glyphs, each knowing whether whitespace preceded it on its line; overprints dropped.
std::vector<Placed> _visible(const std::vector<Glyph>& glyphs) {
    std::vector<Placed> out;
    std::unordered_map<char32_t, std::vector<std::size_t>> kept_by_char;
    bool space = false;
    const Glyph* last_space = nullptr;
    int line = -1;
    for (const auto& g : glyphs) {
        if (g.line != line) {
            line = g.line;
            space = space && last_space && _follows(*last_space, g);
        }
        if (is_whitespace(g.c)) {
            space = true;
            last_space = &g;
            continue;
        }
        auto& same = kept_by_char[g.c];
        const bool overprint = std::any_of(same.begin(), same.end(), [&](std::size_t k) {
            const auto& o = out[k].glyph;
            const double tolerance = OVERPRINT_OFFSET * std::max(o.size, g.size);
            return std::abs(o.x0 - g.x0) < tolerance && std::abs(o.baseline - g.baseline) < tolerance &&
                   std::abs(o.size - g.size) < tolerance;
        });
        if (overprint) continue;
        same.push_back(out.size());
        out.push_back({g, space});
        space = false;
    }
    return out;
}

// Glyphs grouped by baseline, each row sorted left to right.
std::vector<std::vector<Placed>> _rows(std::vector<Placed> glyphs) {
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const Placed& a, const Placed& b) { return a.glyph.baseline < b.glyph.baseline; });
    std::vector<std::vector<Placed>> rows;
    double row_baseline = 0, row_size = 0;
    for (auto& g : glyphs) {
        // Measured against the row's first glyph with the smaller size, so that small text
        // just below a large title starts its own row.
        if (rows.empty() || g.glyph.baseline - row_baseline > BASELINE_TOLERANCE * std::min(g.glyph.size, row_size)) {
            rows.emplace_back();
            row_baseline = g.glyph.baseline;
            row_size = g.glyph.size;
        }
        rows.back().push_back(g);
    }
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [](const Placed& a, const Placed& b) { return a.glyph.x0 < b.glyph.x0; });
    }
    return rows;
}

bool _lone(const std::vector<Placed>& row, std::size_t i) {
    const bool left_clear = i == 0 || _gap(row[i - 1], row[i]) > LONE_GAP * _height(row[i - 1], row[i]);
    const bool right_clear = i + 1 == row.size() || _gap(row[i], row[i + 1]) > LONE_GAP * _height(row[i], row[i + 1]);
    return left_clear && right_clear;
}

bool _joins(const std::vector<Placed>& row, std::size_t i) {
    const auto& left = row[i - 1];
    const auto& right = row[i];
    const double gap = _gap(left, right);
    const double height = _height(left, right);
    const double limit = left.glyph.line == right.glyph.line ? JOIN_IN_LINE : JOIN_ACROSS_LINES;
    if (gap <= limit * height) return true;
    // Letter-spaced words: every character stands alone, so two neighbours both do.
    return gap <= LETTER_SPACED_MAX * height && is_ideograph(left.glyph.c) && is_ideograph(right.glyph.c) &&
           _lone(row, i - 1) && _lone(row, i);
}

// OCR prints no space beside a CJK character, whatever the gap. A letter-spaced text keeps
// its spacing between every two glyphs; only a gap that wide beyond it is a space.
bool _space_between(const Placed& left, const Placed& right, double spacing) {
    if (is_cjk(left.glyph.c) || is_cjk(right.glyph.c)) return false;
    const double height = _height(left, right);
    const double wider_by = spacing >= SPACED_TEXT * height ? SPACED_WORD_GAP : SPACE_GAP;
    return right.space_before || _gap(left, right) - spacing > wider_by * height;
}

// The box's letter-spacing: the median gap between its neighbouring glyphs, none below 0.
double _spacing(const std::vector<Placed>& row, std::size_t first, std::size_t last) {
    std::vector<double> gaps;
    for (std::size_t i = first + 1; i <= last; ++i) gaps.push_back(_gap(row[i - 1], row[i]));
    if (gaps.empty()) return 0;
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    return std::max(0.0, gaps[gaps.size() / 2]);
}

ocr::Detection _box(const std::vector<Placed>& row, std::size_t first, std::size_t last) {
    const double spacing = _spacing(row, first, last);
    double x0 = row[first].glyph.x0, y0 = row[first].glyph.y0, x1 = row[first].glyph.x1, y1 = row[first].glyph.y1;
    std::string text;
    for (std::size_t i = first; i <= last; ++i) {
        const auto& g = row[i].glyph;
        x0 = std::min(x0, g.x0);
        y0 = std::min(y0, g.y0);
        x1 = std::max(x1, g.x1);
        y1 = std::max(y1, g.y1);
        if (i > first && _space_between(row[i - 1], row[i], spacing)) text += ' ';
        append_utf8(text, g.c);
    }
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, std::move(text), 1.0};
}

}  // namespace

std::vector<ocr::Detection> join_glyphs(const std::vector<Glyph>& glyphs) {
    std::vector<ocr::Detection> boxes;
    for (const auto& row : _rows(_visible(glyphs))) {
        std::size_t first = 0;
        for (std::size_t i = 1; i <= row.size(); ++i) {
            if (i < row.size() && _joins(row, i)) continue;
            boxes.push_back(_box(row, first, i - 1));
            first = i;
        }
    }
    return boxes;
}

}  // namespace tessavel::textlayer
