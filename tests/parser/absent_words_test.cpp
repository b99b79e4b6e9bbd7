// The tolerant matching of the form's words on what the real engine reads: on every sample page,
// clean and photographed, a fixed word the page does not print is found nowhere, neither in a
// box nor across the boxes of a row; and most words it prints are found. The counts go to the
// test's output.

#include <cstdio>
#include <array>
#include <filesystem>
#include <span>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/utf8_text.h"
#include "parser/invoice_record.h"
#include "parser/invoice_types.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/line_geometry.h"
#include "parser/text_lines.h"
#include "engine_pages.h"
#include "tests/ocr/sample_pages.h"
#include "sample_photos.h"

namespace {

using namespace tessavel;
using parser::testing::SAMPLES;

template <class... Lists>
std::vector<std::string_view> joined(const Lists&... lists) {
    std::vector<std::string_view> all;
    (all.insert(all.end(), std::begin(lists), std::end(lists)), ...);
    return all;
}

// The words of the forms the finders read as such (parser/label_match.h), each with the words
// it is held against as the finders hold it: a place a rival reads better in is the rival's.
struct WordGroup {
    std::vector<std::string_view> words;
    bool rivals;  ///< its words are each other's rivals
};

const std::vector<WordGroup> FORM_WORDS = {
    {joined(parser::NUMBER_LABELS), true},
    {joined(std::array{parser::VAT_SPECIAL, parser::VAT_ORDINARY, parser::VAT_E_ORDINARY, parser::VAT_E_SPECIAL,
                       parser::DIGITAL_SPECIAL, parser::DIGITAL_ORDINARY, parser::NON_TAX_RECEIPT,
                       parser::MEDICAL_RECEIPT}),
     true},
    // The name row's label is read with its colon.
    {joined(std::array<std::string_view, 2>{parser::CHECK_CODE_LABEL, "名称："}, parser::TAX_ID_LABELS), false},
};

std::string folded(std::string_view text) {
    std::string out;
    for (char32_t c : decode_utf8(remove_whitespace(text))) append_utf8(out, parser::folded_width(c));
    return out;
}

class AbsentWordsTest : public parser::testing::EnginePages<> {
protected:
    static void SetUpTestSuite() { open_engine_pages("tessavel_absent_words"); }
    static void TearDownTestSuite() { close_engine_pages(); }
};

struct Counts {
    int absent = 0, found_absent = 0, printed = 0, found_printed = 0;
};

// The engine's lines of an image, with the words it prints or not held against them.
void hold_words(ocr::OcrEngine& engine, const std::filesystem::path& image, const std::vector<std::string>& printed,
                const std::string& label, Counts& counts) {
    const ocr::Reading reading = engine.read(ocr::read_page_image(image));
    std::vector<parser::TextLine> lines;
    for (const ocr::Detection& d : reading.detections.value_or(std::vector<ocr::Detection>{}))
        if (!d.box.empty()) lines.push_back(parser::_center(d));
    const parser::SpacedWords table(lines, parser::TABLE_WORDS);
    std::string page;
    for (const std::string& t : printed) page += folded(t) + "\n";
    const auto hold = [&](std::string_view word, const auto& read) {
        std::string where;
        for (std::size_t i = 0; i < lines.size() && where.empty(); ++i)
            if (read(i)) where = lines[i].text;
        if (page.find(folded(word)) != std::string::npos) {
            ++counts.printed;
            counts.found_printed += !where.empty();
            return;
        }
        ++counts.absent;
        counts.found_absent += !where.empty();
        EXPECT_EQ(where, "") << label << ": \"" << word << "\" is not printed, but read there";
    };
    for (const WordGroup& group : FORM_WORDS) {
        for (std::string_view word : group.words) {
            const std::span<const std::string_view> rivals =
                group.rivals ? std::span<const std::string_view>(group.words) : std::span<const std::string_view>();
            hold(word, [&](std::size_t i) { return !parser::find_label(lines[i].text, word, rivals).empty(); });
        }
    }
    for (std::string_view word : parser::TABLE_WORDS) hold(word, [&](std::size_t i) { return table.read(i, word).has_value(); });
}

TEST_F(AbsentWordsTest, WordsThePageDoesNotPrintAreNotFound) {
    const std::vector<ocr::testing::SamplePage> pages = ocr::testing::load_sample_pages(SAMPLES, folder_ / "renders");
    const ocr::testing::PhotoShot shot{110, 2.0, 0.03, true, 0.5, 4, 60, 3};
    Counts clean, photos;
    for (const ocr::testing::SamplePage& p : pages) {
        if (p.texts.empty() || !std::filesystem::exists(p.image)) continue;
        hold_words(*engine_, p.image, p.texts, p.name, clean);
        const double dpi = p.pdf.empty() ? 200 : 300;
        const cv::Mat page = ocr::testing::clean_page(p.pdf.empty() ? p.image : p.pdf, p.page_number, dpi, folder_ / "renders");
        const std::vector<unsigned char> jpeg = ocr::testing::make_sample_photo(page, dpi, shot);
        const std::filesystem::path photo = folder_ / "photo.jpg";
        std::ofstream(photo, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                     static_cast<std::streamsize>(jpeg.size()));
        hold_words(*engine_, photo, p.texts, p.name + " photo", photos);
    }
    for (const auto& [set, c] : {std::pair{"clean", clean}, std::pair{"photos", photos}})
        std::printf("%s: %d words not printed, %d found; %d printed, %d found\n", set, c.absent, c.found_absent,
                    c.printed, c.found_printed);
    // The pages print most of the words; were none found, the test would hold nothing.
    EXPECT_GT(clean.found_printed, clean.printed * 3 / 4);
    EXPECT_GT(clean.absent, 0);
}

}  // namespace
