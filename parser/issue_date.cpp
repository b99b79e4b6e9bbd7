// The issue date: "2024年5月6日" anywhere on the page, else the first "2024-05-06" (or with
// "/" or "."), written year-month-day, else the eight digits after the date label with a
// separator lost ("202405-06").

#include <cstdio>
#include <string>

#include "parser/compact_date.h"
#include "parser/finders.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/numbers.h"
#include "parser/patterns.h"

namespace tessavel::parser {

namespace {

std::string _written_date_expression() {
    const std::string ws = std::string(WS) + "*";
    return "(\\p{Nd}{4})" + ws + "年" + ws + "(\\p{Nd}{1,2})" + ws + "月" + ws + "(\\p{Nd}{1,2})" + ws + "日";
}

const Pattern& _written_date() {
    static const Pattern p(_written_date_expression());
    return p;
}

const Pattern& _separated_date() {
    static const Pattern p(R"((\p{Nd}{4})[-/.](\p{Nd}{1,2})[-/.](\p{Nd}{1,2}))");
    return p;
}

// Right after the date label: year, month and day in four, two and two digits, a separator
// between them or not.
const Pattern& _labelled_digits() {
    static const Pattern p("^" + std::string(COLON) + "?" + std::string(WS) +
                           R"(*(\d{4})[-/.]?(\d{2})[-/.]?(\d{2})(?!\d))");
    return p;
}

// A photo may lose a separator of the date ("202402-15"); after its label the digits still
// name the day, where they name one of the calendar.
std::string _labelled_date(const std::string& full_text) {
    for (const LabelAt& at : find_label(full_text, ISSUE_DATE_LABEL)) {
        const auto m = _labelled_digits().find(std::string_view(full_text).substr(at.end));
        if (!m) continue;
        if (auto date = date_of_compact(m->groups[1] + m->groups[2] + m->groups[3])) return *date;
    }
    return {};
}

// Month and day come out as two ASCII digits whatever script they were written in.
std::string _two_digits(double value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(value));
    return buf;
}

std::string _year_month_day(const Match& m) {
    return m.groups[1] + "-" + _two_digits(*to_f32(m.groups[2])) + "-" + _two_digits(*to_f32(m.groups[3]));
}

}  // namespace

std::string _find_date(const std::string& full_text) {
    if (auto m = _written_date().find(full_text)) return _year_month_day(*m);
    if (auto m = _separated_date().find(full_text)) {
        const double month = *to_f32(m->groups[2]);
        const double day = *to_f32(m->groups[3]);
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31) return _year_month_day(*m);
    }
    return _labelled_date(full_text);
}

}  // namespace tessavel::parser
