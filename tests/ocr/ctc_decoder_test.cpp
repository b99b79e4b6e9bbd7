/*
 * Tests how CtcDecoder turns a matrix of class probabilities into text and a score. Most tests
 * build the matrix row by row, one row per step, and pass it as a flat array with its step and
 * class counts. Small hand-made matrices cover merging, blanks, trimming and the score, while
 * single wide rows cover the search for the best class. The last test loads the keys from a file
 * instead of from memory.
 */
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
// The three keys plus the blank before them and the space after them; it must change with KEYS.
constexpr int CLASSES = 5;

// One row per step, with `p` on the winning class and the rest spread over the others.
std::vector<float> _steps(const std::vector<int>& winners, float p = 0.9f) {
    std::vector<float> m;
    for (int w : winners) {
        // With p = 0.9 each of the other four classes gets 0.1 / 4 = 0.025, so the row sums to 1
        // and the winner is clear.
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

// Merging works on neighbouring steps: 1, 1, 1, 2, 2 gives "发票", while the blank in 1, 0, 1 keeps
// both letters. Class 4 survives only between characters, so 3, 1, 0, 4, 0, 2 keeps its space.
INSTANTIATE_TEST_SUITE_P(
    Cases, CtcDecode,
    ::testing::Values(CtcCase{"repeats_merge", {1, 1, 1, 2, 2}, "发票"},
                      CtcCase{"blank_separates_doubled_letters", {1, 0, 1}, "发发"},
                      CtcCase{"blanks_only", {0, 0, 0}, ""},
                      CtcCase{"star_and_inner_space_kept", {3, 1, 0, 4, 0, 2}, "*发 票"},
                      CtcCase{"spaces_trimmed_at_both_ends", {4, 0, 1, 2, 0, 4, 4}, "发票"},
                      CtcCase{"spaces_only", {4, 0, 4}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows as wide as the real networks' (thousands of classes), where the best class is searched
// in blocks: wherever the best stands, the first of equal bests wins, as a plain scan finds it.
struct WideRowCase {
    const char* name;
    int classes;
    std::vector<int> best;  ///< classes given the highest probability, first one expected
    // The lowest class among the equal bests, whatever order they are listed in: {4100, 37}
    // expects 37.
    int expected;
};

class CtcWideRows : public ::testing::TestWithParam<WideRowCase> {};

TEST_P(CtcWideRows, FindTheFirstBestClass) {
    const WideRowCase& c = GetParam();
    std::vector<std::string> keys;
    // Class 0 is the blank, so key "k1" belongs to class 1 and the text names the winning class.
    // These keys fill the row, leaving no column for the space.
    for (int k = 1; k < c.classes; ++k) keys.push_back("k" + std::to_string(k));
    const CtcDecoder decoder(keys);
    std::vector<float> row(c.classes);
    // The background varies but peaks at 0.1 + 0.0096, well below the 0.9 set next.
    for (int k = 0; k < c.classes; ++k) row[k] = 0.1f + 0.0001f * static_cast<float>(k % 97);
    for (int k : c.best) row[k] = 0.9f;
    const RecognizedText r = decoder.decode(row.data(), 1, c.classes);
    EXPECT_EQ(r.text, c.expected == 0 ? "" : "k" + std::to_string(c.expected));
    EXPECT_FLOAT_EQ(r.score, c.expected == 0 ? 0.0f : 0.9f);
}

// The positions fit blocks of 16 counted from class 0. Since 6624 = 414 × 16, class 6623 ends the
// last full block and class 6625 of 6627 lies in the tail. Classes 33 and 35 share a block; 37 and
// 4100 do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CtcWideRows,
    ::testing::Values(WideRowCase{"in_the_first_block", 6625, {3}, 3},
                      WideRowCase{"on_a_block_edge", 6625, {16}, 16},
                      WideRowCase{"in_the_last_full_block", 6625, {6623}, 6623},
                      WideRowCase{"in_the_tail_past_the_blocks", 6627, {6625}, 6625},
                      WideRowCase{"blank_first_of_equals", 6625, {0, 5000}, 0},
                      WideRowCase{"first_of_equals_in_two_blocks", 6625, {4100, 37}, 37},
                      WideRowCase{"first_of_equals_in_one_block", 6625, {35, 33}, 33},
                      WideRowCase{"narrower_than_a_block", 9, {7}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Only steps 1 and 3 yield kept characters, so the score is (0.8 + 0.6) / 2 = 0.7. Counting the
// trimmed space as well would give about 0.8, and counting the blank about 0.77.
TEST(CtcDecoderScore, IsMeanOfKeptCharactersOnly) {
    const CtcDecoder decoder(KEYS);
    std::vector<float> m = _steps({4, 1, 0, 2});
    // Cells are addressed as step * CLASSES + class.
    m[0 * CLASSES + 4] = 0.99f;  // trimmed space: must not count
    m[1 * CLASSES + 1] = 0.8f;
    m[3 * CLASSES + 2] = 0.6f;
    const RecognizedText r = decoder.decode(m.data(), 4, CLASSES);
    EXPECT_EQ(r.text, "发票");
    EXPECT_NEAR(r.score, 0.7f, 1e-6);
    // With no character kept there is nothing to average, and the score must be exactly 0.
    EXPECT_EQ(decoder.decode(_steps({0, 0}).data(), 2, CLASSES).score, 0.0f);
}

TEST(CtcDecoderLoad, ReadsKeysAndNamesMissingFile) {
    const auto dir = tessavel::testing::unique_temp_path("tessavel_ctc_keys");
    std::filesystem::create_directories(dir);
    // Binary mode writes the line ends as given, mixing \r\n with \n. A \r left on the first key
    // would show in the decoded text, and the final newline must not count as a fourth key.
    std::ofstream(dir / "keys.txt", std::ios::binary) << "发\r\n票\n*\n";
    const CtcDecoder decoder = CtcDecoder::load(dir / "keys.txt");
    ASSERT_EQ(decoder.key_count(), 3u);
    EXPECT_EQ(decoder.decode(_steps({1, 0, 2, 3}).data(), 4, CLASSES).text, "发票*");
    try {
        CtcDecoder::load(dir / "missing.txt");
        FAIL() << "no error for a missing key list";
    } catch (const OcrError& e) {
        // The message must name the file that could not be read.
        EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessavel::ocr
