#include "ocr/ctc_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "tests/support/unique_temp.h"

namespace tessavel::ocr {
namespace {

// Classes: 0 blank, 1 "发", 2 "票", 3 "*", 4 space (one past the keys).
const std::vector<std::string> KEYS = {"发", "票", "*"};
constexpr int CLASSES = 5;

// One row per step, with `p` on the winning class and the rest spread over the others.
std::vector<float> _steps(const std::vector<int>& winners, float p = 0.9f) {
    std::vector<float> m;
    for (int w : winners) {
        for (int c = 0; c < CLASSES; ++c) m.push_back(c == w ? p : (1 - p) / (CLASSES - 1));
    }
    return m;
}

struct CtcCase {
    const char* name;
    std::vector<int> winners;
    const char* text;
};

class CtcDecode : public ::testing::TestWithParam<CtcCase> {};

TEST_P(CtcDecode, GivesText) {
    const CtcDecoder decoder(KEYS);
    const std::vector<float> m = _steps(GetParam().winners);
    EXPECT_EQ(decoder.decode(m.data(), static_cast<int>(GetParam().winners.size()), CLASSES).text,
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CtcDecode,
    ::testing::Values(CtcCase{"repeats_merge", {1, 1, 1, 2, 2}, "发票"},
                      CtcCase{"blank_separates_doubled_letters", {1, 0, 1}, "发发"},
                      CtcCase{"blanks_only", {0, 0, 0}, ""},
                      CtcCase{"star_and_inner_space_kept", {3, 1, 0, 4, 0, 2}, "*发 票"},
                      CtcCase{"spaces_trimmed_at_both_ends", {4, 0, 1, 2, 0, 4, 4}, "发票"},
                      CtcCase{"spaces_only", {4, 0, 4}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CtcDecoderScore, IsMeanOfKeptCharactersOnly) {
    const CtcDecoder decoder(KEYS);
    std::vector<float> m = _steps({4, 1, 0, 2});
    m[0 * CLASSES + 4] = 0.99f;  // trimmed space: must not count
    m[1 * CLASSES + 1] = 0.8f;
    m[3 * CLASSES + 2] = 0.6f;
    const RecognizedText r = decoder.decode(m.data(), 4, CLASSES);
    EXPECT_EQ(r.text, "发票");
    EXPECT_NEAR(r.score, 0.7f, 1e-6);
    EXPECT_EQ(decoder.decode(_steps({0, 0}).data(), 2, CLASSES).score, 0.0f);
}

TEST(CtcDecoderLoad, ReadsKeysAndNamesMissingFile) {
    const auto dir = tessavel::testing::unique_temp_path("tessavel_ctc_keys");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "keys.txt", std::ios::binary) << "发\r\n票\n*\n";
    const CtcDecoder decoder = CtcDecoder::load(dir / "keys.txt");
    ASSERT_EQ(decoder.key_count(), 3u);
    EXPECT_EQ(decoder.decode(_steps({1, 0, 2, 3}).data(), 4, CLASSES).text, "发票*");
    try {
        CtcDecoder::load(dir / "missing.txt");
        FAIL() << "no error for a missing key list";
    } catch (const OcrError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessavel::ocr
