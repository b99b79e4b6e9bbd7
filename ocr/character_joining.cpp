#include "ocr/character_joining.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace tessavel::ocr {

namespace {

// A box no wider than this many heights holds one character (with its margin); a short box
// up to SHORT_BOX, two (a character and its colon). Two characters read small ("单位") come to
// 1.5 heights.
constexpr float CHARACTER_ASPECT = 1.25f;
constexpr float SHORT_BOX_ASPECT = 2.6f;
// A column's characters are square and their boxes touch or overlap; a table's tight rows of
// single characters (units, quantities) stand a tenth to a quarter of a box apart.
constexpr float SQUARE_LOW = 0.7f;
constexpr float SQUARE_HIGH = 1.4f;
constexpr float COLUMN_GAP = 0.05f;
// A table's cells one under the other (units, quantities) each stand in a row of the table, the
// centre of another box beside them within this share of their height; a label set one
// character above another spans rows of its own spacing.
constexpr float ROW_ALIGNED = 0.15f;
// Letter-spaced words leave up to one and a half characters between characters.
constexpr float ROW_GAP = 1.6f;
// Neighbours in a row or column share most of their extent across it, at a like size.
constexpr float MIN_SHARED = 0.6f;
constexpr float MAX_SIZE_RATIO = 1.5f;

struct Extent {
    float left, top, right, bottom;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
};

Extent _extent(const Quad& q) {
    Extent e{q[0].x, q[0].y, q[0].x, q[0].y};
    for (const cv::Point2f& p : q) {
        e.left = std::min(e.left, p.x);
        e.top = std::min(e.top, p.y);
        e.right = std::max(e.right, p.x);
        e.bottom = std::max(e.bottom, p.y);
    }
    return e;
}

Extent _cover(const Extent& a, const Extent& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool _like(float a, float b) { return std::max(a, b) <= MAX_SIZE_RATIO * std::min(a, b); }

float _shared(float a_low, float a_high, float b_low, float b_high) {
    const float shared = std::min(a_high, b_high) - std::max(a_low, b_low);
    return shared / std::min(a_high - a_low, b_high - b_low);
}

bool _character(const Extent& e) { return e.width() <= CHARACTER_ASPECT * e.height(); }
bool _short(const Extent& e) { return e.width() <= SHORT_BOX_ASPECT * e.height(); }
bool _square(const Extent& e) { return e.width() >= SQUARE_LOW * e.height() && e.width() <= SQUARE_HIGH * e.height(); }

// a above b, or b above a, in one column of square characters.
bool _one_column(const Extent& a, const Extent& b) {
    if (!_square(a) || !_square(b) || !_like(a.width(), b.width())) return false;
    if (_shared(a.left, a.right, b.left, b.right) < MIN_SHARED) return false;
    const float gap = std::max(a.top, b.top) - std::min(a.bottom, b.bottom);
    return gap < COLUMN_GAP * (a.height() + b.height()) / 2;
}

// a and b side by side in one row, one of them a character, neither longer than a short box.
bool _one_row(const Extent& a, const Extent& b) {
    if (!(_character(a) || _character(b)) || !_short(a) || !_short(b) || !_like(a.height(), b.height())) return false;
    if (_shared(a.top, a.bottom, b.top, b.bottom) < MIN_SHARED) return false;
    const float gap = std::max(a.left, b.left) - std::min(a.right, b.right);
    return gap < ROW_GAP * std::min(a.height(), b.height());
}

struct Groups {
    std::vector<std::size_t> parent;
    explicit Groups(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    std::size_t root(std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    }
    void join(std::size_t a, std::size_t b) {
        a = root(a);
        b = root(b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
};

// Pairs that `together` holds, joined, among the boxes `free` leaves; the boxes joined marked.
template <typename Together>
void _join_pairs(const std::vector<Extent>& extents, Groups& groups, std::vector<bool>& joined,
                 const std::vector<bool>& free, Together together) {
    for (std::size_t i = 0; i < extents.size(); ++i) {
        for (std::size_t j = i + 1; j < extents.size(); ++j) {
            if (!free[i] || !free[j] || !together(extents[i], extents[j])) continue;
            groups.join(i, j);
            joined[i] = joined[j] = true;
        }
    }
}

// The page is levelled before its boxes are read, so a run's box is the rectangle around it.
float _centre_y(const Extent& e) { return (e.top + e.bottom) / 2; }

// Whether a box outside the column stands level with the character, to one side of the column.
bool _in_a_row(std::size_t member, const std::vector<bool>& in_run, const Extent& column,
               const std::vector<Extent>& extents) {
    const Extent& m = extents[member];
    for (std::size_t k = 0; k < extents.size(); ++k) {
        const Extent& e = extents[k];
        if (in_run[k] || (e.right > column.left && e.left < column.right)) continue;
        if (std::abs(_centre_y(e) - _centre_y(m)) < ROW_ALIGNED * m.height()) return true;
    }
    return false;
}

Extent _around(const std::vector<Extent>& extents, const std::vector<bool>& in_run) {
    std::optional<Extent> around;
    for (std::size_t k = 0; k < extents.size(); ++k) {
        if (in_run[k]) around = around ? _cover(*around, extents[k]) : extents[k];
    }
    return *around;
}

// Columns of square characters, joined unless every character stands in a row of the table.
void _join_columns(const std::vector<Extent>& extents, Groups& groups, std::vector<bool>& joined) {
    const std::size_t n = extents.size();
    Groups columns(n);
    std::vector<bool> stacked(n, false);
    _join_pairs(extents, columns, stacked, std::vector<bool>(n, true), _one_column);
    for (std::size_t root = 0; root < n; ++root) {
        if (!stacked[root] || columns.root(root) != root) continue;
        std::vector<bool> in_run(n, false);
        for (std::size_t k = 0; k < n; ++k) in_run[k] = columns.root(k) == root;
        const Extent column = _around(extents, in_run);
        bool table = true;
        for (std::size_t k = 0; k < n && table; ++k) {
            if (in_run[k]) table = _in_a_row(k, in_run, column, extents);
        }
        if (table) continue;
        for (std::size_t k = 0; k < n; ++k) {
            if (!in_run[k]) continue;
            groups.join(root, k);
            joined[k] = true;
        }
    }
}

Quad _union_quad(const std::vector<const Quad*>& quads) {
    Extent e = _extent(*quads.front());
    for (const Quad* q : quads) e = _cover(e, _extent(*q));
    return {cv::Point2f(e.left, e.top), {e.right, e.top}, {e.right, e.bottom}, {e.left, e.bottom}};
}

}  // namespace

std::vector<ScoredQuad> join_split_characters(const std::vector<ScoredQuad>& boxes) {
    std::vector<Extent> extents;
    for (const ScoredQuad& b : boxes) extents.push_back(_extent(b.quad));
    const std::size_t n = boxes.size();
    Groups groups(n);
    // Columns first: a column's characters are not also a row's.
    std::vector<bool> in_column(n, false);
    _join_columns(extents, groups, in_column);
    std::vector<bool> in_row(n, false);
    std::vector<bool> free(n);
    for (std::size_t i = 0; i < n; ++i) free[i] = !in_column[i];
    _join_pairs(extents, groups, in_row, free, _one_row);

    std::vector<ScoredQuad> out;
    for (std::size_t i = 0; i < n; ++i) {
        if (groups.root(i) != i) continue;
        std::vector<const Quad*> members;
        float score = boxes[i].score;
        for (std::size_t j = i; j < n; ++j) {
            if (groups.root(j) != i) continue;
            members.push_back(&boxes[j].quad);
            score = std::min(score, boxes[j].score);
        }
        out.push_back({members.size() == 1 ? boxes[i].quad : _union_quad(members), score});
    }
    return out;
}

}  // namespace tessavel::ocr
