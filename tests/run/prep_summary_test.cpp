/*
 * Checks the exact one-line text that prep_summary makes of a preparation result. A table pairs
 * results with the line expected of each: made builds a result from plain counts, while with_ofds
 * and with_tiffs take one by value and return it with one more count set, so they can be nested in
 * the table. A single parameterised test compares the two for every case.
 */
#include <gtest/gtest.h>

#include "prepare/prepare.h"
#include "run/status_texts.h"

namespace pc = tessavel::prepare;

namespace {

struct SummaryCase {
    const char* name;
    pc::PrepareResult result;
    const char* expected;
};

pc::PrepareResult made(int pdfs, int rendered, int reused, int copied, int skipped, int failures) {
    pc::PrepareResult r;
    r.new_dir = true;
    r.pdf_count = pdfs;
    r.rendered = rendered;
    r.reused = reused;
    r.copied_images = copied;
    r.skipped_images = skipped;
    // The failures are named f0.pdf, f1.pdf and so on; the summary shows how many there are, not
    // their names or reasons.
    for (int i = 0; i < failures; ++i) r.failed.push_back({"f" + std::to_string(i) + ".pdf", "坏"});
    return r;
}

pc::PrepareResult with_ofds(pc::PrepareResult r, int ofds) {
    r.ofd_count = ofds;
    return r;
}

pc::PrepareResult with_tiffs(pc::PrepareResult r, int tiffs) {
    r.tiff_count = tiffs;
    return r;
}

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, DescribesThePreparationInOneLine) { EXPECT_EQ(tessavel::run::prep_summary(GetParam().result), GetParam().expected); }

// Pages are rendered plus reused: every_piece has 3 + 1 = 4, of which 1 is reused. Skipped images
// add to the copied ones, 0 + 2 = 2. A part whose count is zero is left out, but the pages stay,
// as 0, when all files failed.
INSTANTIATE_TEST_SUITE_P(
    Results, Summary,
    ::testing::Values(
        SummaryCase{"no_work_folder", pc::PrepareResult{}, ""},
        SummaryCase{"every_piece", made(2, 3, 1, 2, 0, 1), "PDF 2 个 → 图片 4 页，其中 1 页沿用已有文件，原始图片 2 张，失败 1 个"},
        SummaryCase{"pages_only", made(1, 2, 0, 0, 0, 0), "PDF 1 个 → 图片 2 页"},
        SummaryCase{"skipped_images_count_as_images", made(1, 0, 3, 0, 2, 0), "PDF 1 个 → 图片 3 页，其中 3 页沿用已有文件，原始图片 2 张"},
        SummaryCase{"all_failed", made(2, 0, 0, 0, 0, 2), "PDF 2 个 → 图片 0 页，失败 2 个"},
        SummaryCase{"ofd_only", with_ofds(made(0, 2, 0, 0, 0, 0), 1), "OFD 1 个 → 图片 2 页"},
        SummaryCase{"pdf_and_ofd", with_ofds(made(2, 3, 1, 1, 0, 1), 3),
                    "PDF 2 个，OFD 3 个 → 图片 4 页，其中 1 页沿用已有文件，原始图片 1 张，失败 1 个"},
        SummaryCase{"paged_tiff_only", with_tiffs(made(0, 3, 0, 2, 0, 0), 1), "多页 TIFF 1 个 → 图片 3 页，原始图片 2 张"},
        SummaryCase{"every_kind", with_tiffs(with_ofds(made(1, 5, 0, 0, 0, 0), 1), 2),
                    "PDF 1 个，OFD 1 个，多页 TIFF 2 个 → 图片 5 页"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
