#include "parser/category_stars.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "common/utf8_text.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

constexpr char STAR = '*';
// A category is a word, not a stray mark: "*" alone or "**" names none.
constexpr std::size_t SHORTEST_CATEGORY = 2;

// The category of a name written whole, "*分类*名称".
std::optional<std::string> _category_of(std::string_view name) {
    if (name.size() < 2 || name.front() != STAR) return std::nullopt;
    const std::size_t inner = name.find(STAR, 1);
    if (inner == std::string_view::npos || inner + 1 >= name.size()) return std::nullopt;
    const std::string_view category = name.substr(1, inner - 1);
    if (code_point_count(category) < SHORTEST_CATEGORY) return std::nullopt;
    return std::string(category);
}

// What photos make of the small leading star: a quotation mark, an apostrophe, a dot.
constexpr std::string_view STAR_MISREADINGS[] = {"“", "”", "‘", "’", "'", "\"", "`", "·", "・", "."};

// The name with a misread leading star dropped, when it has one.
std::string_view _without_misread_star(std::string_view name) {
    for (std::string_view m : STAR_MISREADINGS) {
        if (name.starts_with(m)) return name.substr(m.size());
    }
    return name;
}

// "分类*名称": the category and the inner star kept, the leading star lost or misread.
bool _lost_leading_star(std::string_view name) {
    if (name.empty() || name.front() == STAR) return false;
    const std::size_t inner = name.find(STAR);
    return inner != std::string_view::npos && inner + 1 < name.size() &&
           code_point_count(name.substr(0, inner)) >= SHORTEST_CATEGORY && name.find(STAR, inner + 1) == std::string_view::npos;
}

// The name after its leading star, read or misread, when it holds no other star.
std::optional<std::string_view> _starless_rest(std::string_view name) {
    const std::string_view bare = _without_misread_star(name);
    const std::string_view rest = bare.starts_with(STAR) ? bare.substr(1) : bare;
    if (rest.find(STAR) != std::string_view::npos) return std::nullopt;
    return rest;
}

// A name with no inner star that starts with a known category, with or without its leading star.
std::optional<std::string> _with_known_category(std::string_view name, const std::vector<std::string>& categories) {
    const std::optional<std::string_view> starless = _starless_rest(name);
    if (!starless) return std::nullopt;
    const std::string_view rest = *starless;
    const std::string* best = nullptr;
    for (const std::string& c : categories) {
        // The longest category that leaves a name after it decides ("电子" and "电子设备").
        if (rest.size() > c.size() && rest.starts_with(c) && (!best || c.size() > best->size())) best = &c;
    }
    if (!best) return std::nullopt;
    return std::string(1, STAR) + *best + STAR + std::string(rest.substr(best->size()));
}

// An apostrophe between two Chinese characters means nothing in Chinese text: on a photo it is
// the inner star of "分类*名称", read as the nearest small mark.
constexpr std::u32string_view INNER_STAR_MISREADINGS = U"'‘’";
// A middle dot or a lone double quotation mark between two Chinese characters has a meaning of
// its own (a foreign name's parts, a quotation), so it is the inner star only where the table's
// names are written with category stars: a VAT table's are by law, others show them.
constexpr std::u32string_view INNER_STAR_MISREADINGS_WHERE_STARRED = U"·・“”";

bool _ideograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

// A quotation mark is lone when the name holds no mark to pair with it: a closing one after an
// opening one, an opening one before a closing one ("“纸制品“复印纸" reads both stars as opening
// marks).
bool _lone_mark(const std::u32string& text, std::size_t i) {
    if (text[i] == U'“') return text.find(U'”', i + 1) == std::u32string::npos;
    if (text[i] == U'”') return text.rfind(U'“', i) == std::u32string::npos;
    return true;
}

void _mend_inner_star(std::string& name, bool starred_table) {
    std::u32string text = decode_utf8(name);
    if (text.find(U'*', 1) != std::u32string::npos) return;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (!_ideograph(text[i - 1]) || !_ideograph(text[i + 1])) continue;
        const bool mark = INNER_STAR_MISREADINGS.find(text[i]) != std::u32string_view::npos ||
                          (starred_table && INNER_STAR_MISREADINGS_WHERE_STARRED.find(text[i]) != std::u32string_view::npos &&
                           _lone_mark(text, i));
        if (mark) {
            text[i] = U'*';
            name = encode_utf8(text);
            return;
        }
    }
}

// The beginning two names share, in characters, where both go on after it.
std::size_t _shared_beginning(const std::u32string& a, const std::u32string& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n] && _ideograph(a[n])) ++n;
    return n < a.size() && n < b.size() ? n : 0;
}

// Two names of a table whose names carry their category, both stars lost, that begin alike and
// differ after two or more Chinese characters: what they share is their category. Of several such
// beginnings a name shares, the shortest, since names of one category often begin alike too
// ("软件开发服务", "软件开发及运维服务").
void _give_shared_categories(std::vector<std::string>& names) {
    std::vector<std::optional<std::u32string>> rests;
    for (const std::string& name : names) {
        const std::optional<std::string_view> rest = _category_of(name) ? std::nullopt : _starless_rest(name);
        rests.push_back(rest ? std::optional(decode_utf8(*rest)) : std::nullopt);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!rests[i]) continue;
        std::size_t category = 0;
        for (std::size_t j = 0; j < names.size(); ++j) {
            if (j == i || !rests[j]) continue;
            const std::size_t n = _shared_beginning(*rests[i], *rests[j]);
            if (n >= SHORTEST_CATEGORY && (category == 0 || n < category)) category = n;
        }
        if (category == 0) continue;
        std::string mended(1, STAR);
        for (std::size_t k = 0; k < rests[i]->size(); ++k) {
            if (k == category) mended += STAR;
            append_utf8(mended, (*rests[i])[k]);
        }
        names[i] = std::move(mended);
    }
}

}  // namespace

void restore_category_stars(std::vector<std::string>& names, bool vat_table) {
    const bool starred_table = vat_table || std::any_of(names.begin(), names.end(), [](const std::string& n) {
                                   return n.find(STAR) != std::string::npos;
                               });
    for (std::string& name : names) _mend_inner_star(name, starred_table);
    for (std::string& name : names) {
        const std::string_view bare = _without_misread_star(name);
        if (_lost_leading_star(bare)) name = std::string(1, STAR) + std::string(bare);
    }
    std::vector<std::string> categories;
    for (const std::string& name : names) {
        if (auto c = _category_of(name); c && std::find(categories.begin(), categories.end(), *c) == categories.end())
            categories.push_back(std::move(*c));
    }
    for (std::string& name : names) {
        if (_category_of(name)) continue;
        if (auto mended = _with_known_category(name, categories)) name = std::move(*mended);
    }
    if (starred_table) _give_shared_categories(names);
}

}  // namespace tessavel::parser
