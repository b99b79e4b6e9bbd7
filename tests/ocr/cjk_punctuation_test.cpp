/*
 * Checks, from a table of input and expected strings, when cjk_punctuation makes brackets and
 * colons full width and when it leaves them alone.
 */
#include "ocr/cjk_punctuation.h"

#include <gtest/gtest.h>

namespace tessavel::ocr {
namespace {

struct PunctuationCase {
    const char* name;
    const char* in;
    const char* out;
};

class CjkPunctuation : public ::testing::TestWithParam<PunctuationCase> {};

TEST_P(CjkPunctuation, Restores) {
    EXPECT_EQ(cjk_punctuation(GetParam().in), GetParam().out);
}

// Context decides: the colon after 开票人 changes, but the one in 10:30 stays. Spaces beside a
// changed mark go too, so "名称 : 北京" becomes "名称：北京". In "(小写)¥1,130.00" only the brackets change;
// the amount keeps its comma and point.
INSTANTIATE_TEST_SUITE_P(
    Cases, CjkPunctuation,
    ::testing::Values(PunctuationCase{"brackets_in_chinese", "价税合计 (大写)", "价税合计（大写）"},
                      PunctuationCase{"bracket_before_yen", "(小写)¥1,130.00", "（小写）¥1,130.00"},
                      PunctuationCase{"colon_after_label", "开票人:王小明", "开票人：王小明"},
                      PunctuationCase{"colon_with_space", "名称 : 北京", "名称：北京"},
                      PunctuationCase{"clock_time_stays", "10:30", "10:30"},
                      PunctuationCase{"latin_stays", "Tel: (010) 1234", "Tel: (010) 1234"},
                      PunctuationCase{"unit_in_brackets", "金额(元)", "金额（元）"},
                      PunctuationCase{"full_width_stays", "（小写）", "（小写）"},
                      PunctuationCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::ocr
