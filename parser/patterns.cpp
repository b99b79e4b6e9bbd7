/*
 * Runs ICU regular expressions over UTF-8 text: the text becomes ICU's UTF-16 string, is matched,
 * and the groups are turned back into UTF-8. find and match_whole share _first_match, while
 * find_all steps one matcher of its own through the text. A bad expression throws when the Pattern
 * is built; an ICU failure during a search ends it as if nothing more matched.
 */
#include "parser/patterns.h"

#include <stdexcept>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace tessavel::parser {

namespace {

icu::UnicodeString _to_unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

Match _groups_of(const icu::RegexMatcher& m) {
    Match match;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = m.groupCount();
    // ICU's count leaves out group 0, the whole match, so "(a)(b)" needs three slots.
    match.groups.resize(static_cast<std::size_t>(n) + 1);
    for (int32_t g = 0; g <= n; ++g) {
        const icu::UnicodeString s = m.group(g, status);
        if (U_SUCCESS(status)) s.toUTF8String(match.groups[static_cast<std::size_t>(g)]);
        // ICU calls do nothing once status holds a failure, so without this reset one failed group
        // would leave the later ones empty.
        status = U_ZERO_ERROR;
    }
    return match;
}

}  // namespace

Pattern::Pattern(std::string_view expression) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse_error{};
    pattern_.reset(icu::RegexPattern::compile(_to_unicode(expression), UREGEX_DOTALL, parse_error, status));
    if (U_FAILURE(status))
        throw std::logic_error("bad pattern: " + std::string(expression) + " (" + u_errorName(status) + ")");
}

Pattern::~Pattern() = default;

std::optional<Match> Pattern::find(std::string_view text) const { return _first_match(text, false); }

std::optional<Match> Pattern::match_whole(std::string_view text) const { return _first_match(text, true); }

std::optional<Match> Pattern::_first_match(std::string_view text, bool whole) const {
    // The matcher refers to this string without copying it, so it must be a named local that
    // outlives the matcher.
    const icu::UnicodeString input = _to_unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(input, status));
    if (U_FAILURE(status)) return std::nullopt;
    const bool found = whole ? m->matches(status) : m->find(status);
    if (!found || U_FAILURE(status)) return std::nullopt;
    return _groups_of(*m);
}

std::vector<Match> Pattern::find_all(std::string_view text) const {
    std::vector<Match> matches;
    const icu::UnicodeString input = _to_unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(input, status));
    if (U_FAILURE(status)) return matches;
    while (m->find(status) && U_SUCCESS(status)) matches.push_back(_groups_of(*m));
    return matches;
}

}  // namespace tessavel::parser
