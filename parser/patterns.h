#pragma once
// Regular expressions of the recognition rules, over UTF-8 text. A Pattern is compiled once
// and is immutable, so one static instance serves every thread; each search makes its own
// matcher.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace tessavel::parser {

/// Fragments to build patterns from: any Unicode whitespace, one colon of either width.
inline constexpr std::string_view WS = R"([\p{White_Space}])";
inline constexpr std::string_view COLON = "[:：]";

/// One match: groups[0] is the whole matched text, groups[n] capture group n ("" when the
/// group took no part).
struct Match {
    std::vector<std::string> groups;
};

class Pattern {
public:
    /// Throws std::logic_error for a malformed expression: patterns are constants of the
    /// program, so this only ever fires in development.
    explicit Pattern(std::string_view expression);
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    /// The leftmost match in text.
    std::optional<Match> find(std::string_view text) const;
    /// Every match in text, left to right, none overlapping.
    std::vector<Match> find_all(std::string_view text) const;
    /// A match of the whole text.
    std::optional<Match> match_whole(std::string_view text) const;

private:
    std::optional<Match> _first_match(std::string_view text, bool whole) const;

    std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace tessavel::parser
