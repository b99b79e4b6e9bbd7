#include "parser/amount_in_words.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/utf8_text.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/patterns.h"

namespace tessavel::parser {

namespace {

constexpr std::u32string_view NUMERALS = U"零壹贰叁肆伍陆柒捌玖";
constexpr std::u32string_view WORD_CHARS = U"零壹贰叁肆伍陆柒捌玖拾佰仟万亿圆元角分整正";

std::optional<int> _numeral(char32_t c) {
    const std::size_t at = NUMERALS.find(c);
    return at == std::u32string_view::npos ? std::nullopt : std::optional<int>(static_cast<int>(at));
}

std::optional<std::int64_t> _small_unit(char32_t c) {
    switch (c) {
        case U'拾': return 10;
        case U'佰': return 100;
        case U'仟': return 1000;
        default: return std::nullopt;
    }
}

// Reads the yuan part: sections below 万 joined by 万 and 亿, each unit smaller than the one
// before it within its section. Stops at the first character that is no numeral or unit.
class YuanReader {
public:
    // False when the numerals do not form an amount.
    bool take(char32_t c) {
        if (auto d = _numeral(c)) {
            if (digit_ && *digit_ != 0 && *d != 0) return false;  // two numerals without a unit
            digit_ = *d;
            return true;
        }
        if (auto u = _small_unit(c)) {
            if (*u >= last_unit_) return false;
            // "拾" alone at the start of a section means ten.
            const int d = digit_.value_or(section_ == 0 && !any_ ? 1 : -1);
            if (d <= 0) return false;
            section_ += d * *u;
            last_unit_ = *u;
            digit_.reset();
            any_ = true;
            return true;
        }
        if (c == U'万' || c == U'亿') {
            const std::int64_t big = c == U'万' ? 10'000 : 100'000'000;
            const std::int64_t value = section_ + digit_.value_or(0);
            if (value == 0 || big >= last_big_) return false;
            total_ += value * big;
            last_big_ = big;
            section_ = 0;
            last_unit_ = 10'000;
            digit_.reset();
            any_ = true;
            return true;
        }
        return false;
    }

    std::int64_t value() const { return total_ + section_ + digit_.value_or(0); }
    bool empty() const { return !any_ && !digit_; }

private:
    std::int64_t total_ = 0;
    std::int64_t section_ = 0;
    std::int64_t last_unit_ = 10'000;
    std::int64_t last_big_ = 1'000'000'000'000;
    std::optional<int> digit_;
    bool any_ = false;
};

bool _is_yuan(char32_t c) { return c == U'圆' || c == U'元'; }
bool _is_whole(char32_t c) { return c == U'整' || c == U'正'; }

// After the label: the ⓧ or ⊗ mark some forms print, then the words.
std::string _words_after_label() { return std::string(WS) + "*[ⓧ⊗]?" + std::string(WS) + "*([^\\p{White_Space}]*)"; }

const Pattern& _words_label() {
    static const Pattern p("大写[)）]?" + _words_after_label());
    return p;
}

// The same after the label read as the form's words are ("（大司）", "（大）").
const Pattern& _after_words_label() {
    static const Pattern p("^" + _words_after_label());
    return p;
}

// The run of words after the label, up to where the next label starts ("（小写）" in the same
// box).
std::optional<std::u32string> _words_run(const std::string& full_text) {
    std::optional<Match> m = _words_label().find(full_text);
    for (const LabelAt& at : m ? std::vector<LabelAt>{} : find_label(full_text, WORDS_LABEL, {FIGURES_LABEL})) {
        if ((m = _after_words_label().find(std::string_view(full_text).substr(at.end)))) break;
    }
    if (!m) return std::nullopt;
    std::u32string run = decode_utf8(m->groups[1]);
    run = run.substr(0, run.find_first_of(U"（("));
    if (run.empty()) return std::nullopt;
    return run;
}

// The power of ten of a unit within a section of the yuan.
std::optional<int> _section_power(char32_t c) {
    switch (c) {
        case U'拾': return 1;
        case U'佰': return 2;
        case U'仟': return 3;
        default: return std::nullopt;
    }
}

bool _is_section_end(char32_t c) { return c == U'万' || c == U'亿' || _is_yuan(c); }

std::optional<PartlyReadWords> _partly_read(std::u32string_view text) {
    PartlyReadWords words;
    std::vector<PartlyReadWords::Place> section;  // in powers of ten of the section
    bool after_yuan = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = text[i];
        if (c == U'零') {
            ++i;
        } else if (_is_whole(c) && i + 1 == text.size()) {
            break;
        } else if (_is_section_end(c)) {
            if (after_yuan || (section.empty() && !_is_yuan(c))) return std::nullopt;
            const int shift = c == U'亿' ? 8 : c == U'万' ? 4 : 0;
            for (PartlyReadWords::Place& p : section) words.places.push_back({p.power + shift, p.numeral});
            section.clear();
            if (_is_yuan(c)) {
                for (PartlyReadWords::Place& p : words.places) p.power += 2;  // yuan to cents
                after_yuan = true;
            }
            ++i;
        } else {
            // A numeral or a misread one and its unit; "拾" opening a section is ten.
            std::optional<int> numeral = _numeral(c);
            std::size_t unit_at = i + 1;
            if (c == U'拾' && section.empty() && !after_yuan) {
                numeral = 1;
                unit_at = i;
            } else if (WORD_CHARS.find(c) != std::u32string_view::npos && !numeral) {
                return std::nullopt;  // a unit without its numeral
            }
            if (unit_at >= text.size()) return std::nullopt;
            const char32_t unit = text[unit_at];
            if ((unit == U'角' || unit == U'分') && !after_yuan && section.empty() && words.places.empty())
                after_yuan = true;  // "伍角": no yuan
            if (after_yuan) {
                if (unit != U'角' && unit != U'分') return std::nullopt;
                words.places.push_back({unit == U'角' ? 1 : 0, numeral});
                i = unit_at + 1;
            } else if (auto power = _section_power(unit)) {
                section.push_back({*power, numeral});
                i = unit_at + 1;
            } else if (_is_section_end(unit)) {
                section.push_back({0, numeral});
                i = unit_at;
            } else {
                return std::nullopt;
            }
        }
    }
    if (!section.empty() || words.places.empty()) return std::nullopt;
    const auto read = std::count_if(words.places.begin(), words.places.end(),
                                    [](const PartlyReadWords::Place& p) { return p.numeral.has_value(); });
    if (2 * read < static_cast<std::ptrdiff_t>(words.places.size())) return std::nullopt;
    return words;
}

std::optional<double> _parse_words(std::u32string_view text) {
    if (text.empty()) return std::nullopt;
    YuanReader yuan;
    std::size_t i = 0;
    auto jiao_or_fen_at = [&](std::size_t k) { return k < text.size() && (text[k] == U'角' || text[k] == U'分'); };
    // The yuan end at their sign, or where the jiao or fen begin ("伍角" has none).
    while (i < text.size() && !_is_yuan(text[i]) && !_is_whole(text[i]) && !jiao_or_fen_at(i) && !jiao_or_fen_at(i + 1)) {
        if (!yuan.take(text[i])) return std::nullopt;
        ++i;
    }
    // Photos lose the yuan sign before "整" now and then: "壹仟壹佰叁拾整" can mean nothing else.
    if (i < text.size() && _is_yuan(text[i])) ++i;
    std::int64_t cents = yuan.value() * 100;
    bool any = !yuan.empty();
    // 角 and 分, each one numeral; a 零 may stand between the yuan and the fen.
    for (const auto [unit, worth] : {std::pair{U'角', 10}, std::pair{U'分', 1}}) {
        if (i + 1 < text.size() && text[i] == U'零' && _numeral(text[i + 1]) && text[i + 1] != U'零' && worth == 10 &&
            i + 2 < text.size() && text[i + 2] == U'分')
            ++i;  // "…圆零叁分": no jiao
        if (i + 1 < text.size() && _numeral(text[i]) && text[i + 1] == unit) {
            cents += *_numeral(text[i]) * worth;
            i += 2;
            any = true;
        }
    }
    if (i < text.size() && _is_whole(text[i])) ++i;
    if (!any || i != text.size()) return std::nullopt;
    return static_cast<double>(cents) / 100;
}

}  // namespace

std::optional<double> parse_amount_in_words(std::string_view words) { return _parse_words(decode_utf8(words)); }

std::optional<PartlyReadWords> _find_partly_read_words(const std::string& full_text) {
    const std::optional<std::u32string> run = _words_run(full_text);
    return run ? _partly_read(*run) : std::nullopt;
}

bool spells(const PartlyReadWords& words, double value) {
    if (!(value >= 0) || value >= 1e15) return false;
    std::int64_t cents = std::llround(value * 100);
    std::vector<int> digits;
    for (; cents > 0; cents /= 10) digits.push_back(static_cast<int>(cents % 10));
    for (const PartlyReadWords::Place& p : words.places) {
        const int digit = p.power < static_cast<int>(digits.size()) ? digits[p.power] : 0;
        if (digit == 0 || (p.numeral && *p.numeral != digit)) return false;
    }
    return static_cast<std::size_t>(std::count_if(digits.begin(), digits.end(), [](int d) { return d != 0; })) ==
           words.places.size();
}

std::optional<double> _find_total_in_words(const std::string& full_text) {
    const std::optional<std::u32string> run = _words_run(full_text);
    if (!run || run->find_first_not_of(WORD_CHARS) != std::u32string::npos) return std::nullopt;  // a misread character
    return _parse_words(*run);
}

}  // namespace tessavel::parser
