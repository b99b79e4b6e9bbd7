#include "parser/party_names.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "common/utf8_text.h"
#include "parser/line_geometry.h"

namespace tessavel::parser {

namespace {

// Shorter tails repeat a name by chance ("分公司" after "有限公司").
constexpr std::size_t MIN_REPEAT = 3;
// The name a tail repeats is a name of its own first.
constexpr std::size_t MIN_NAME = 4;
// The seam of two boxes holds a character or two.
constexpr std::size_t MAX_SEAM = 2;

// Misreadings a repetition of n characters may hold: none in three, one in every four beyond.
std::size_t _misreadings_allowed(std::size_t n) { return n < 4 ? 0 : (n - 1) / 3; }

std::size_t _misreadings(std::u32string_view a, std::u32string_view b) {
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    return differ;
}

struct Repetition {
    std::size_t same;  ///< characters the tail repeats as read
    std::size_t tail;
    std::u32string kept;
};

}  // namespace

std::string without_repeated_tail(std::string_view name) {
    const std::u32string text = decode_utf8(name);
    const std::u32string_view all(text);
    // Of the readings that find a repetition, the one repeating most characters, then the
    // longest tail: the seal's first character is as often misread as the rest.
    std::optional<Repetition> best;
    auto consider = [&](std::size_t misread, std::size_t repeated, std::size_t tail, std::u32string kept) {
        const std::size_t same = repeated - misread;
        if (!best || std::tie(same, tail) > std::tie(best->same, best->tail)) best = Repetition{same, tail, std::move(kept)};
    };
    for (std::size_t k = MIN_NAME; k + MIN_REPEAT <= all.size(); ++k) {
        const std::u32string_view head = all.substr(0, k);
        const std::u32string_view tail = all.substr(k);
        // The tail within the head.
        for (std::size_t at = 0; tail.size() <= head.size() && at + tail.size() <= head.size(); ++at) {
            const std::size_t misread = _misreadings(tail, head.substr(at, tail.size()));
            if (misread <= _misreadings_allowed(tail.size())) consider(misread, tail.size(), tail.size(), std::u32string(head));
        }
        // The tail's start as the head's end, the rest the name's own end.
        for (std::size_t n = std::min(head.size(), tail.size() - 1); n >= MIN_REPEAT; --n) {
            const std::size_t misread = _misreadings(tail.substr(0, n), head.substr(head.size() - n));
            if (misread <= _misreadings_allowed(n))
                consider(misread, n, tail.size(), std::u32string(head) + std::u32string(tail.substr(n)));
        }
    }
    return best ? encode_utf8(best->kept) : std::string(name);
}

std::string joined_at_seam(std::string_view left, std::string_view right) {
    const std::u32string a = decode_utf8(left);
    const std::u32string b = decode_utf8(right);
    for (std::size_t n = std::min({MAX_SEAM, a.size(), b.size()}); n > 0; --n) {
        if (std::equal(a.end() - static_cast<std::ptrdiff_t>(n), a.end(), b.begin()))
            return std::string(left) + encode_utf8(std::u32string_view(b).substr(n));
    }
    return std::string(left) + std::string(right);
}

std::string with_overlapping_boxes(std::string value, std::size_t box, const std::vector<TextLine>& lines,
                                   const std::vector<bool>& ends) {
    for (std::size_t j : boxes_beside(lines, box)) {
        const TextLine& last = lines[box];
        const TextLine& next = lines[j];
        if (ends[j] || last.half_width <= 0 || next.half_width <= 0 ||
            next.cx - next.half_width >= last.cx + last.half_width)
            break;
        value = joined_at_seam(value, trim_whitespace(next.text));
        box = j;
    }
    return value;
}

}  // namespace tessavel::parser
