// The engine holding its widest boxes back until the rest of the page is read, and reading of
// them only what its caller's rule wants: a rule that wants them all reads the page as an
// engine without one, and the boxes a rule declines are handed back unread.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "common/error.h"
#include "common/utf8_path.h"
#include "ocr/page_image.h"
#include "ocr/ppocr_engine.h"
#include "image_io.h"
#include "tests/support/unique_temp.h"

namespace tessavel::ocr {
namespace {

const std::filesystem::path OLDER_VAT =
    path_from_utf8(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8("增值税普通发票_旧版.jpg");

struct Seen {
    std::vector<Detection> read, held;
};

std::unique_ptr<OcrEngine> _engine_with(HeldBoxRule rule) {
    EngineOptions options;
    options.held_box_rule = std::move(rule);
    return create_engine(options);
}

std::vector<std::string> _texts(const std::vector<Detection>& ds) {
    std::vector<std::string> texts;
    for (const Detection& d : ds) texts.push_back(d.text);
    return texts;
}

bool _same_box(const Detection& a, const Detection& b) {
    if (a.box.size() != b.box.size()) return false;
    for (std::size_t k = 0; k < a.box.size(); ++k) {
        if (a.box[k].x != b.box[k].x || a.box[k].y != b.box[k].y) return false;
    }
    return true;
}

// The page as an engine without a rule reads it, once for the suite.
const std::vector<Detection>& _whole_page() {
    static const std::vector<Detection> whole = create_engine()->read(read_page_image(OLDER_VAT)).detections.value();
    return whole;
}

TEST(HeldBoxes, ARuleWantingEveryHeldBoxReadsThePageAsWithoutOne) {
    Seen seen;
    const auto engine = _engine_with([&](const std::vector<Detection>& read, const std::vector<Detection>& held) {
        seen = {read, held};
        return std::vector<bool>(held.size(), true);
    });
    const Reading reading = engine->read(read_page_image(OLDER_VAT));
    EXPECT_FALSE(seen.held.empty());
    EXPECT_LT(seen.read.size(), _whole_page().size());
    const std::vector<Detection>& read = reading.detections.value();
    ASSERT_EQ(read.size(), _whole_page().size());
    for (std::size_t k = 0; k < read.size(); ++k) {
        EXPECT_EQ(read[k].text, _whole_page()[k].text);
        EXPECT_EQ(read[k].score, _whole_page()[k].score) << read[k].text;
        EXPECT_TRUE(_same_box(read[k], _whole_page()[k])) << read[k].text;
    }
    EXPECT_TRUE(reading.unread.empty());
}

// Upside down, the page is told so by the lines read first, and read turned in the same way:
// what a page reads turned is what an engine without a rule reads, but for the boxes left unread.
TEST(HeldBoxes, AnUpsideDownPageIsReadTurnedAndItsDeclinedBoxesLeftUnread) {
    const std::filesystem::path work = tessavel::testing::unique_temp_path("tessavel_held_boxes");
    std::filesystem::create_directories(work);
    cv::Mat turned;
    cv::rotate(testing::read_image(OLDER_VAT), turned, cv::ROTATE_180);
    const std::filesystem::path file = work / "turned.png";
    testing::write_image(file, turned, ".png");
    const std::vector<Detection> whole = create_engine()->read(read_page_image(file)).detections.value();
    const auto engine = _engine_with([](const std::vector<Detection>&, const std::vector<Detection>& held) {
        return std::vector<bool>(held.size(), false);
    });
    const Reading reading = engine->read(read_page_image(file));
    std::filesystem::remove_all(work);

    const std::vector<std::string> whole_texts = _texts(whole);
    EXPECT_NE(std::find(whole_texts.begin(), whole_texts.end(), "增值税普通发票"), whole_texts.end());
    EXPECT_FALSE(reading.unread.empty());
    std::vector<std::string> kept;
    for (const Detection& d : whole) {
        const bool unread = std::any_of(reading.unread.begin(), reading.unread.end(),
                                        [&](const Detection& u) { return _same_box(u, d); });
        if (!unread) kept.push_back(d.text);
    }
    EXPECT_EQ(_texts(reading.detections.value()), kept);
}

TEST(HeldBoxes, BoxesTheRuleDeclinesAreHandedBackUnread) {
    Seen seen;
    const auto engine = _engine_with([&](const std::vector<Detection>& read, const std::vector<Detection>& held) {
        seen = {read, held};
        return std::vector<bool>(held.size(), false);
    });
    const Reading reading = engine->read(read_page_image(OLDER_VAT));
    const std::vector<Detection>& read = reading.detections.value();
    // The rule saw boxes of what the page gives, and the held boxes as they come back.
    EXPECT_FALSE(seen.read.empty());
    for (const Detection& d : seen.read) {
        EXPECT_TRUE(std::any_of(read.begin(), read.end(), [&](const Detection& r) { return _same_box(r, d) && r.text == d.text; }))
            << d.text;
    }
    ASSERT_EQ(reading.unread.size(), seen.held.size());
    for (std::size_t k = 0; k < seen.held.size(); ++k) {
        EXPECT_TRUE(_same_box(reading.unread[k], seen.held[k]));
        EXPECT_EQ(reading.unread[k].text, "");
    }
    // Each box of the whole page is read or unread, and the unread are the long lines: the
    // four cipher lines among them.
    int cipher = 0;
    for (const Detection& d : _whole_page()) {
        const bool unread = std::any_of(reading.unread.begin(), reading.unread.end(),
                                        [&](const Detection& u) { return _same_box(u, d); });
        const bool kept = std::any_of(read.begin(), read.end(),
                                      [&](const Detection& r) { return _same_box(r, d) && r.text == d.text; });
        EXPECT_NE(unread, kept) << d.text;
        const bool cipher_marks = d.text.find_first_not_of("0123456789+-*/<>") == std::string::npos &&
                                  d.text.find_first_of("+-*/<>") != std::string::npos;
        if (unread && cipher_marks) ++cipher;
    }
    EXPECT_EQ(cipher, 4);
    EXPECT_EQ(read.size() + reading.unread.size(), _whole_page().size());
}

TEST(HeldBoxes, ARuleAnsweringOtherBoxesThanHeldFailsTheImage) {
    const auto engine = _engine_with([](const std::vector<Detection>&, const std::vector<Detection>& held) {
        return std::vector<bool>(held.size() + 1, true);
    });
    EXPECT_THROW(engine->read(read_page_image(OLDER_VAT)), OcrError);
}

TEST(HeldBoxes, WidthOfNoneIsRefused) {
    EngineOptions options;
    options.held_crop_width = 0;
    EXPECT_THROW(create_engine(options), OcrError);
}

}  // namespace
}  // namespace tessavel::ocr
