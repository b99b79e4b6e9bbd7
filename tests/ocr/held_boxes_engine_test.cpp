// The engine holding its widest boxes back until the rest of the page is read, and reading of
// them only what its caller's rule wants: a rule that wants them all reads the page as an
// engine without one, and the boxes a rule declines are handed back unread.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/utf8_path.h"
#include "ocr/page_image.h"
#include "ocr/ppocr_engine.h"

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
    EXPECT_EQ(_texts(reading.detections.value()), _texts(_whole_page()));
    EXPECT_TRUE(reading.unread.empty());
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
