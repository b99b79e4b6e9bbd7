/*
 * Checks judge() on page layers built by hand, with no PDF behind them. _layer() stacks the given
 * strings as boxes and attaches a report of counts, and each row of SOUND_CASES pairs such a layer
 * with the verdict it must get. The parameterised test runs once per row and prints the verdict's
 * name on a mismatch. A separate test covers unify_radical().
 */
#include "textlayer/soundness.h"

#include <gtest/gtest.h>

#include <string>

#include "textlayer/text_chars.h"

namespace tessavel::textlayer {
namespace {

TextLayer _layer(std::vector<std::string> texts, LayerReport report = {}) {
    TextLayer layer;
    layer.width = 1700;
    layer.height = 2400;
    layer.report = report;
    double y = 10;
    for (auto& text : texts) {
        layer.boxes.push_back({{{10, y}, {300, y}, {300, y + 20}, {10, y + 20}}, std::move(text), 1.0});
        y += 30;
    }
    return layer;
}

struct SoundCase {
    const char* name;
    TextLayer layer;
    Verdict verdict;
};

class Soundness : public ::testing::TestWithParam<SoundCase> {};

TEST_P(Soundness, Judges) {
    EXPECT_EQ(judge(GetParam().layer), GetParam().verdict) << verdict_name(judge(GetParam().layer));
}

// 23 characters, 12 of them ideographs.
const std::vector<std::string> INVOICE = {"电子发票（普通发票）", "发票号码：", "12345678"};

std::string _repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Some rules have a row on either side of their limit: against INVOICE, 4 sideways characters pass
// and 6 do not. One U+FFFD among 81 characters passes, two among 14 do not. The report's counts
// stand in the order invisible, tilted, sideways, painted over. INVOICE must stay above this
// array, since both are filled at start-up in the order they are written.
const SoundCase SOUND_CASES[] = {
    {"InvoiceText", _layer(INVOICE), Verdict::sound},
    {"NoText", _layer({}), Verdict::too_few_chars},
    {"AHandfulIsNotEnough", _layer({"发票号码", "123", " "}), Verdict::too_few_chars},
    {"LatinOnly", _layer({"INVOICE No. 12345678", "TOTAL 100.00"}), Verdict::no_cjk},
    {"PunctuationIsNotCjk", _layer({"（：）１２３４５６７８９０"}), Verdict::no_cjk},
    {"OneReplacementAmongManyIsTolerated", _layer({_repeat("发票号码", 20), "\xEF\xBF\xBD"}), Verdict::sound},
    {"ReplacementCharacters", _layer({"发票号码\xEF\xBF\xBD\xEF\xBF\xBD", "12345678"}), Verdict::garbled},
    {"PrivateUseCharacters", _layer({"发票\xEE\x80\x81\xEE\x80\x82号码", "12345678"}), Verdict::garbled},
    {"ControlCharacters", _layer({"\x03\x04\x05发票号码", "12345678"}), Verdict::garbled},
    {"MarginNoteSideways", _layer(INVOICE, {0, 0, 4, 0}), Verdict::sound},
    {"PageRunsSideways", _layer(INVOICE, {0, 0, 6, 0}), Verdict::sideways},
    {"WatermarkLeftOut", _layer(INVOICE, {0, 8, 0, 0}), Verdict::sound},
    {"SkewedPage", _layer(INVOICE, {0, 24, 0, 0}), Verdict::mostly_tilted},
    {"SomeInvisibleText", _layer(INVOICE, {15, 0, 0, 0}), Verdict::sound},
    {"ScanUnderInvisibleText", _layer(INVOICE, {400, 0, 0, 0}), Verdict::mostly_invisible},
    {"PaintedOver", _layer(INVOICE, {0, 0, 0, 1}), Verdict::painted_over},
};

INSTANTIATE_TEST_SUITE_P(Rules, Soundness, ::testing::ValuesIn(SOUND_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The first three inputs are radical code points that look like ideographs, such as U+2FA6 for
// U+91D1; the last two must come back unchanged.
TEST(TextChars, RadicalsBecomeTheIdeographsOcrPrints) {
    EXPECT_EQ(unify_radical(U'⾦'), U'金');
    EXPECT_EQ(unify_radical(U'⻔'), U'门');
    EXPECT_EQ(unify_radical(U'⼀'), U'一');
    EXPECT_EQ(unify_radical(U'金'), U'金');
    EXPECT_EQ(unify_radical(U'A'), U'A');
}

}  // namespace
}  // namespace tessavel::textlayer
