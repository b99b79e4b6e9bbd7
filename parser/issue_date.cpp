// The issue date: "2024年5月6日" anywhere on the page, else the first "2024-05-06" (or with
// "/" or "."), written year-month-day.

#include <cstdio>
#include <string>

#include "parser/finders.h"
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
    return {};
}

}  // namespace tessavel::parser
