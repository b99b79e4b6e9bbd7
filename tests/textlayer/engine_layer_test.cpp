// The page reader on rendered PDF pages: it reads a page from the text layer stored in the JPG
// when the layer is sound and the file is the one rendered, and with OCR otherwise; both
// paths put the text in the same places. The engine is created only for a page that needs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "common/error.h"
#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "tests/support/generated_pages.h"
#include "tests/support/jpeg_fixture.h"
#include "ocr/ppocr_engine.h"
#include "ocr/reading_order.h"
#include "prepare/prepare.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "tests/support/text_pdf.h"
#include "textlayer/jpeg_segment.h"
#include "textlayer/page_reader.h"
#include "textlayer/soundness.h"

namespace tessavel::textlayer {
namespace {

namespace fs = std::filesystem;
using ocr::Detection;

// prepare() renders a PDF into one JPG per page, named after the PDF with an underscore and the
// page number. The tests use one page of the first file and two of the second.
const char* const SAMPLE_PDFS[] = {"电子发票_办公用品.pdf", "电子发票_多页.pdf"};
const char* const SAMPLE_PAGES[] = {"电子发票_办公用品_1.jpg", "电子发票_多页_1.jpg", "电子发票_多页_2.jpg"};
// The layer's boxes hug the ink; the detector's stand a few pixels off it, more for large text.
constexpr double CENTRE_TOLERANCE_PX = 6;
// The larger of the two limits applies: a box 40 px high may be 10 px off, and from 24 px down the
// fixed 6 px holds.
constexpr double CENTRE_TOLERANCE_OF_HEIGHT = 0.25;

// Drops whitespace and folds the fullwidth yen sign U+FFE5 into ¥, so that two readings compare
// equal when they differ only in these.
std::string _plain(const std::string& text) {
    std::string out;
    for (char32_t c : decode_utf8(text)) {
        if (!is_whitespace(c)) append_utf8(out, c == 0xFFE5 ? U'¥' : c);
    }
    return out;
}

double _cx(const Detection& d) { return (d.box[0].x + d.box[2].x) / 2; }
double _cy(const Detection& d) { return (d.box[0].y + d.box[2].y) / 2; }

testing::Bytes _bytes(const fs::path& file) {
    const std::string s = testing::read_bytes(file);
    return testing::Bytes(s.begin(), s.end());
}

// Rendering is done once: the reader, the folder and the rendered pages are static and shared by
// the suite's tests. A test that needs an altered page therefore works on a copy from write_copy()
// and leaves the rendered JPGs as they are.
class EngineOnRenderedPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        reader_ = new PageReader([] { return ocr::create_engine(); });
        folder_ = new testing::TempFolder("rendered");
        for (const char* pdf : SAMPLE_PDFS) {
            fs::copy_file(path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/invoices/" + pdf),
                          folder_->path() / path_from_utf8(pdf));
        }
        for (const auto& generated : testing::generated_pages()) {
            testing::write_bytes(folder_->path() / (generated.name + ".pdf"),
                                 testing::make_text_pdf(generated.content));
        }
        // prepare() takes the whole folder in one go, so the PDFs must all be there before it
        // runs.
        work_ = new fs::path(prepare::prepare(folder_->path()).work_dir);
    }
    static void TearDownTestSuite() {
        delete work_;
        delete folder_;
        delete reader_;
    }

    static fs::path page(const std::string& name) { return *work_ / path_from_utf8(name); }

    // Recognises `file`, which must be read from `source`.
    static std::vector<Detection> read(const fs::path& file, ocr::ReadSource source) {
        // A wrong source is reported without stopping, as ASSERT cannot be used in a function that
        // returns a value. A reading without detections becomes an empty list, which a caller's
        // size check can catch.
        ocr::Reading read = reader_->read(ocr::read_page_image(file));
        EXPECT_EQ(read.source, source) << path_to_utf8(file);
        return read.detections ? std::move(*read.detections) : std::vector<Detection>{};
    }

    // A copy of `bytes` beside the pages (named so that no listing takes it for a page).
    static fs::path write_copy(const std::string& name, const testing::Bytes& bytes) {
        const fs::path file = folder_->path() / path_from_utf8(name);
        testing::write_bytes(file, std::string(bytes.begin(), bytes.end()));
        return file;
    }

    static PageReader* reader_;
    static testing::TempFolder* folder_;
    static fs::path* work_;
};

PageReader* EngineOnRenderedPages::reader_ = nullptr;
testing::TempFolder* EngineOnRenderedPages::folder_ = nullptr;
fs::path* EngineOnRenderedPages::work_ = nullptr;

TEST_F(EngineOnRenderedPages, SamplePagesAreReadFromTheirLayerInTheEnginesOrder) {
    for (const char* name : SAMPLE_PAGES) {
        const auto detections = read(page(name), ocr::ReadSource::text_layer);
        // The expected order is worked out here: the boxes as the file stores them, put through
        // sort_reading_order(). The reader must return the same texts at the same positions.
        auto stored = read_text_layer(_bytes(page(name)))->boxes;
        ocr::sort_reading_order(stored);
        ASSERT_EQ(detections.size(), stored.size()) << name;
        for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(detections[i].text, stored[i].text) << name;
    }
}

TEST_F(EngineOnRenderedPages, LayerBoxesStandWhereOcrFindsTheSameText) {
    for (const char* name : SAMPLE_PAGES) {
        const auto layer = read(page(name), ocr::ReadSource::text_layer);
        // Without its APP15 segments the JPG has the same picture but no layer, so OCR runs on the
        // very pixels the layer describes.
        const fs::path bare = write_copy("ocr_" + std::string(name), testing::strip_app15(_bytes(page(name))));
        const auto ocr = read(bare, ocr::ReadSource::ocr);
        int matched = 0;
        for (const Detection& o : ocr) {
            const Detection* same = nullptr;
            for (const Detection& l : layer) {
                if (_plain(l.text) != _plain(o.text)) continue;
                // The same text can stand on a page more than once, an amount for example, so the
                // layer box with the nearest centre is taken as the partner.
                if (!same || std::hypot(_cx(l) - _cx(o), _cy(l) - _cy(o)) <
                                 std::hypot(_cx(*same) - _cx(o), _cy(*same) - _cy(o))) {
                    same = &l;
                }
            }
            // OCR may split or misread a line, and such boxes have no partner. They are passed
            // over here; the minimum of 25 matches below keeps the test from passing on almost
            // nothing.
            if (!same) continue;
            ++matched;
            const double tolerance =
                std::max(CENTRE_TOLERANCE_PX, CENTRE_TOLERANCE_OF_HEIGHT * (same->box[2].y - same->box[0].y));
            EXPECT_NEAR(_cx(*same), _cx(o), tolerance) << name << ": " << o.text;
            EXPECT_NEAR(_cy(*same), _cy(o), tolerance) << name << ": " << o.text;
        }
        EXPECT_GE(matched, 25) << name;
    }
}

TEST_F(EngineOnRenderedPages, GeneratedPagesSkipOcrOnlyWithASoundLayer) {
    for (const auto& generated : testing::generated_pages()) {
        const bool sound = generated.verdict == Verdict::sound;
        read(page(generated.name + "_1.jpg"), sound ? ocr::ReadSource::text_layer : ocr::ReadSource::ocr);
    }
    // Two boxes holding whole lines are expected here, not one box per character.
    const auto glyphs = read(page("GlyphByGlyph_1.jpg"), ocr::ReadSource::text_layer);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].text, "电子发票（普通发票）");
    EXPECT_EQ(glyphs[1].text, "发票号码：12345678");
}

TEST_F(EngineOnRenderedPages, EditedImagesTakeTheOcrPath) {
    const auto bytes = _bytes(page(SAMPLE_PAGES[0]));
    auto changed = bytes;
    // One flipped bit near the end, in the compressed image data behind the segments, leaves the
    // layer itself intact. The other copy pairs the intact layer with a picture encoded anew. In
    // both, the layer no longer belongs to the image data it travels with.
    changed[changed.size() - 200] ^= 0x01;
    read(write_copy("reencoded.jpg", testing::transplant_app15(bytes, testing::reencode_jpeg(bytes, 80))),
         ocr::ReadSource::ocr);
    read(write_copy("changed.jpg", changed), ocr::ReadSource::ocr);
}

std::vector<std::string> _texts(const std::vector<Detection>& detections) {
    std::vector<std::string> texts;
    for (const Detection& d : detections) texts.push_back(d.text);
    return texts;
}

// The reader and the engine behind it read the bytes they are handed and never the file again:
// a page whose file is gone by then reads as it did, from its layer or by OCR.
TEST_F(EngineOnRenderedPages, APageIsReadFromItsBytesWithoutItsFile) {
    struct Row {
        const char* name;
        fs::path file;
        ocr::ReadSource source;
    };
    const testing::Bytes rendered = _bytes(page(SAMPLE_PAGES[0]));
    const Row rows[] = {{"layer", write_copy("gone_layer.jpg", rendered), ocr::ReadSource::text_layer},
                        {"ocr", write_copy("gone_bare.jpg", testing::strip_app15(rendered)), ocr::ReadSource::ocr}};
    for (const Row& row : rows) {
        // The file is read once in the normal way for the expected texts, then loaded into memory
        // and deleted, so the second reading has the bytes alone.
        const std::vector<Detection> from_file = read(row.file, row.source);
        const ocr::PageImage image = ocr::read_page_image(row.file);
        fs::remove(row.file);
        const ocr::Reading reading = reader_->read(image);
        EXPECT_EQ(reading.source, row.source) << row.name;
        ASSERT_TRUE(reading.detections) << row.name;
        // Two empty readings would also compare equal, so a minimum size is asked first.
        EXPECT_GT(reading.detections->size(), 20u) << row.name;
        EXPECT_EQ(_texts(*reading.detections), _texts(from_file)) << row.name;
    }
}

// Answers every image with one box, so a test can tell its answer from a layer's.
class OneBoxEngine : public ocr::OcrEngine {
public:
    ocr::Reading read(const ocr::PageImage&) override {
        std::vector<Detection> boxes{Detection{{{0, 0}, {9, 0}, {9, 9}, {0, 9}}, "engine", 1.0}};
        return {std::move(boxes), ocr::ReadSource::ocr, {}};
    }
};

TEST_F(EngineOnRenderedPages, TheEngineIsCreatedOnceAndOnlyForAPageWithoutASoundLayer) {
    int created = 0;
    // A reader of its own, because the engine of the shared one may already have been created by
    // an earlier test. `created` is captured by reference and counts the factory calls.
    PageReader reader([&] {
        ++created;
        return std::make_unique<OneBoxEngine>();
    });
    for (const char* name : SAMPLE_PAGES) {
        EXPECT_EQ(reader.read(ocr::read_page_image(page(name))).source, ocr::ReadSource::text_layer) << name;
    }
    EXPECT_EQ(created, 0);
    EXPECT_FALSE(reader.engine_created());

    const fs::path bare = write_copy("bare.jpg", testing::strip_app15(_bytes(page(SAMPLE_PAGES[0]))));
    // The second round must be answered by the engine of the first: the count is still 1 below.
    for (int k = 0; k < 2; ++k) {
        const ocr::Reading read = reader.read(ocr::read_page_image(bare));
        EXPECT_EQ(read.source, ocr::ReadSource::ocr);
        ASSERT_TRUE(read.detections);
        ASSERT_EQ(read.detections->size(), 1u);
        EXPECT_EQ(read.detections->front().text, "engine");
    }
    EXPECT_EQ(reader.read(ocr::read_page_image(page(SAMPLE_PAGES[1]))).source, ocr::ReadSource::text_layer);
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(reader.engine_failure());
}

TEST_F(EngineOnRenderedPages, AnEngineThatCannotBeCreatedIsTriedOnceAndLayersStillRead) {
    int tries = 0;
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void and would not fit the factory type.
    PageReader reader([&]() -> std::unique_ptr<ocr::OcrEngine> {
        ++tries;
        throw OcrError("缺少 OCR 模型文件");
    });
    const fs::path bare = write_copy("bare_failing.jpg", testing::strip_app15(_bytes(page(SAMPLE_PAGES[0]))));
    // Both rounds must throw the same message although the factory runs once, so the reader has to
    // keep the first failure and raise it again.
    for (int k = 0; k < 2; ++k) {
        try {
            reader.read(ocr::read_page_image(bare));
            ADD_FAILURE() << "no error";
        } catch (const OcrError& e) {
            EXPECT_STREQ(e.what(), "缺少 OCR 模型文件");
        }
    }
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(reader.engine_failure());
    EXPECT_EQ(reader.read(ocr::read_page_image(page(SAMPLE_PAGES[0]))).source, ocr::ReadSource::text_layer);

    // A factory that returns null counts as a failure too and must end in an OcrError, not in a
    // call through a null pointer.
    PageReader empty([] { return std::unique_ptr<ocr::OcrEngine>(); });
    EXPECT_THROW(empty.read(ocr::read_page_image(bare)), OcrError);
    EXPECT_THROW(reader.read(ocr::read_page_image(folder_->path() / "missing.jpg")), OcrError);
}

}  // namespace
}  // namespace tessavel::textlayer
