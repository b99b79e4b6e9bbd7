// The engine with its real models on the repository's sample pages.

#include "ocr/ppocr_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/error.h"
#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "image_io.h"
#include "layout_space.h"
#include "ocr/page_image.h"
#include "photo_variant.h"
#include "sample_pages.h"
#include "tests/support/qr_pages.h"
#include "tests/support/unique_temp.h"

namespace tessavel::ocr {
namespace {

using testing::PixelBox;
using testing::SamplePage;

// The invoice whose print positions are checked against its PDF, and the source of the generated
// photos, so the texts expected in both come from this one page.
const std::string RENDERED = "电子发票_办公用品_1.jpg";

// The two yen signs are one for the finders, and layout spaces are not text.
std::string _plain(const std::string& text) {
    std::string out;
    for (char32_t c : decode_utf8(text)) {
        // U+FFE5, the full-width yen sign, becomes U+00A5. _find passes both the wanted and the
        // read text through here, so "￥1,130.00" read from the image matches "¥1,130.00" in a
        // test.
        if (!testing::is_layout_space(c)) append_utf8(out, c == 0xFFE5 ? 0xA5 : c);
    }
    return out;
}

struct Bounds {
    double left, top, right, bottom;
    double cx() const { return (left + right) / 2; }
    double cy() const { return (top + bottom) / 2; }
};

// The upright rectangle around the box's corners. It starts from the first corner, so the box must
// have at least one; for a tilted box it is larger than the box itself.
Bounds _bounds(const Detection& d) {
    Bounds b{d.box[0].x, d.box[0].y, d.box[0].x, d.box[0].y};
    for (const Point& p : d.box) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.top = std::min(b.top, p.y);
        b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

// The box holding `text` whole: its own box, or one it shares with its neighbour on the line
// (a label and its value often stand close enough to be read as one).
const Detection* _find(const std::vector<Detection>& ds, const std::string& text) {
    const std::string want = _plain(text);
    const Detection* shared = nullptr;
    for (const Detection& d : ds) {
        const std::string have = _plain(d.text);
        if (have == want) return &d;
        // Only the first box that contains the text is remembered, and the search goes on, since
        // an exact match further down still wins: "金额" prefers a box reading just that to an
        // earlier "金额（元）". The pointer returned points into ds and is valid only as long as ds is.
        if (!shared && have.find(want) != std::string::npos) shared = &d;
    }
    return shared;
}

std::string _dump(const std::vector<Detection>& ds) {
    std::string out;
    for (const Detection& d : ds) out += "[" + d.text + "] ";
    return out;
}

class EngineOnSamples : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The static pointers own what they point to: release() hands the engine over, and
        // TearDownTestSuite deletes it.
        engine_ = create_engine().release();
        work_ = new std::filesystem::path(tessavel::testing::unique_temp_path("tessavel_engine_test"));
        std::filesystem::create_directories(*work_);
        pages_ = new std::vector<SamplePage>(testing::load_sample_pages(path_from_utf8(TESSAVEL_SAMPLES_DIR), *work_));
        results_ = new std::map<std::string, std::vector<Detection>>();
    }
    static void TearDownTestSuite() {
        delete results_;
        delete pages_;
        // The folder is removed while work_ still holds its path; the string behind it goes one
        // line later.
        std::filesystem::remove_all(*work_);
        delete work_;
        delete engine_;
    }

    static const SamplePage& page(const std::string& name) {
        const auto it = std::find_if(pages_->begin(), pages_->end(), [&](const SamplePage& p) { return p.name == name; });
        if (it == pages_->end()) throw std::runtime_error("no sample page " + name);
        return *it;
    }

    // Each image is recognised once per suite.
    static const std::vector<Detection>& read(const std::filesystem::path& image) {
        const std::string key = path_to_utf8(image);
        auto it = results_->find(key);
        if (it == results_->end()) {
            auto detections = engine_->read(read_page_image(image)).detections;
            if (!detections) throw std::runtime_error("no answer for " + key);
            it = results_->emplace(key, std::move(*detections)).first;
        }
        return it->second;
    }

    // A phone-photo-like variant of the rendered invoice, written once.
    static std::filesystem::path photo(const std::string& name, const testing::PhotoParams& params) {
        const auto file = *work_ / name;
        // An existing file is returned whatever params says, so one name must stand for one set of
        // parameters. The callers build the name from the test case's name.
        if (!std::filesystem::exists(file)) {
            testing::write_image(file, testing::make_photo_variant(testing::read_image(page(RENDERED).image), params), ".jpg",
                                 {cv::IMWRITE_JPEG_QUALITY, 85});
        }
        return file;
    }

    static OcrEngine* engine_;
    static std::filesystem::path* work_;
    static std::vector<SamplePage>* pages_;
    static std::map<std::string, std::vector<Detection>>* results_;
};

OcrEngine* EngineOnSamples::engine_ = nullptr;
std::filesystem::path* EngineOnSamples::work_ = nullptr;
std::vector<SamplePage>* EngineOnSamples::pages_ = nullptr;
std::map<std::string, std::vector<Detection>>* EngineOnSamples::results_ = nullptr;

// The ink of printed text: the dark pixels inside (a little beyond) its font box. Font boxes
// are whole ems, while full-width marks fill only half of theirs.
Bounds _ink(const cv::Mat& grey, const PixelBox& printed) {
    // Three pixels more on the left, four on the right and six above and below, then clipped to
    // the page, because OpenCV refuses a region that reaches outside the image.
    const cv::Rect area = cv::Rect(cv::Point(static_cast<int>(printed.left) - 3, static_cast<int>(printed.top) - 6),
                                   cv::Point(static_cast<int>(printed.right) + 4, static_cast<int>(printed.bottom) + 6)) &
                          cv::Rect(0, 0, grey.cols, grey.rows);
    std::vector<cv::Point> dark;
    cv::findNonZero(grey(area) < 128, dark);
    // findNonZero counts from the corner of the cut-out, so its corner is added to get back to
    // page pixels: ink at column 3 of an area starting at 97 lies at column 100. The right and
    // bottom edges are one past the last dark pixel.
    const cv::Rect ink = cv::boundingRect(dark) + area.tl();
    return {static_cast<double>(ink.x), static_cast<double>(ink.y), static_cast<double>(ink.br().x),
            static_cast<double>(ink.br().y)};
}

// Key fields of the rendered e-invoice: whole in one box, and that box around the ink of the
// box's text where the PDF's text layer prints it.
class KeyFieldOnRender : public EngineOnSamples, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeyFieldOnRender, IsWholeBoxAtItsPrintedPlace) {
    const SamplePage& p = page(RENDERED);
    const auto layer = testing::pdf_text_lines(p.pdf, p.page_number);
    const auto& ds = read(p.image);
    const Detection* d = _find(ds, GetParam());
    ASSERT_NE(d, nullptr) << "no box holds " << GetParam() << "; boxes: " << _dump(ds);
    // Looks up what the box reads, not the field asked for. When a label and its value share a
    // box, the ink to compare with is that of both, and the field's own ink would be too narrow.
    const std::optional<PixelBox> printed = testing::find_in_layer(layer, d->text);
    ASSERT_TRUE(printed) << "the page does not print " << d->text;
    const Bounds box = _bounds(*d);
    // Read in grey because _ink compares one value per pixel with 128.
    const Bounds ink = _ink(testing::read_image(p.image, cv::IMREAD_GRAYSCALE), *printed);
    EXPECT_NEAR(box.cx(), ink.cx(), 4) << d->text;
    EXPECT_NEAR(box.cy(), ink.cy(), 4) << d->text;
    // The box holds the ink with the detector's margin: up to 8 px a side at this print size.
    EXPECT_GE(box.right - box.left, ink.right - ink.left - 2) << d->text;
    // Together with the lower limit, ink 100 px wide allows a box from 98 to 116 px: two pixels
    // less for blurred edges, eight more on each side.
    EXPECT_LE(box.right - box.left, ink.right - ink.left + 16) << d->text;
    EXPECT_GE(box.bottom - box.top, ink.bottom - ink.top - 2) << d->text;
    EXPECT_LE(box.bottom - box.top, ink.bottom - ink.top + 16) << d->text;
    EXPECT_GT(d->score, 0.8);
}

// The tests are named by their index, as GoogleTest allows only ASCII letters, digits and
// underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(Fields, KeyFieldOnRender,
                         ::testing::Values("发票号码：", "24312000000012345678", "2024年05月06日", "价税合计（大写）",
                                           "（小写）", "¥1,130.00", "¥1,000.00", "名称：北京某某科技有限公司",
                                           "项目名称", "规格型号", "数量", "金额", "*办公用品*打印纸",
                                           "*办公用品*签字笔"),
                         [](const auto& info) { return "field_" + std::to_string(info.index); });

// The QR code is read from the picture the engine decodes for its text, and only an invoice's
// own code is there to read.
TEST_F(EngineOnSamples, GivesTheQrCodesOfThePageItDecodes) {
    const std::string payload = "01,04,3200191130,00123456,88.00,20191231,01234567890123456789,";
    const auto file = *work_ / "with_code.png";
    testing::write_image(file, tessavel::testing::page_with_qr(payload, 1654, 2339, 5, 120, 140), ".png", {});
    const Reading with_code = engine_->read(read_page_image(file));
    EXPECT_EQ(with_code.codes, std::vector<std::string>{payload});
    EXPECT_EQ(with_code.source, ReadSource::ocr);
    EXPECT_TRUE(engine_->read(read_page_image(page(RENDERED).image)).codes.empty());
}

TEST_F(EngineOnSamples, ReportsBoxesInReadingOrder) {
    const auto& ds = read(page(RENDERED).image);
    const Detection* label = _find(ds, "发票号码：");
    const Detection* number = _find(ds, "24312000000012345678");
    const Detection* total = _find(ds, "¥1,130.00");
    ASSERT_TRUE(label && number && total);
    // The detections lie in one vector, so the distance from data() is a box's place in the order.
    // Equality is allowed because _find may return the same box for label and number; the total
    // below has to be a later one.
    EXPECT_LE(label - ds.data(), number - ds.data());  // same row: left first
    EXPECT_LT(number - ds.data(), total - ds.data());  // higher first
    for (std::size_t i = 1; i < ds.size(); ++i) {
        // Neighbours in the list may overlap in height, as boxes on one row do: a box spanning 100
        // to 120 may precede one spanning 97 to 118. It may not precede one that ends at 90,
        // wholly above it.
        EXPECT_LE(_bounds(ds[i - 1]).top, _bounds(ds[i]).bottom) << ds[i - 1].text << " before " << ds[i].text;
    }
}

struct ImageField {
    const char* name;
    const char* page;
    std::vector<const char*> texts;
};

class KeyFieldsOnImage : public EngineOnSamples, public ::testing::WithParamInterface<ImageField> {};

TEST_P(KeyFieldsOnImage, AreWholeBoxes) {
    const auto& ds = read(page(GetParam().page).image);
    // EXPECT rather than ASSERT, so one run reports all the missing texts of a page.
    for (const char* text : GetParam().texts) EXPECT_NE(_find(ds, text), nullptr) << text << "; boxes: " << _dump(ds);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, KeyFieldsOnImage,
    ::testing::Values(ImageField{"old_vat_form", "增值税普通发票_旧版.jpg", {"（小写）", "名称："}},
                      ImageField{"medical_receipt", "医疗收费票据_明细.png",
                                 {"票据号码：0012345678", "开票日期：2024-03-15", "（小写）¥358.50", "交款人：张三",
                                  "项目名称", "金额（元）"}},
                      ImageField{"non_tax_receipt", "非税收入票据.png", {"（小写）"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineOnSamples, BlankPageGivesNoDetections) {
    EXPECT_TRUE(read(page("空白页.png").image).empty()) << _dump(read(page("空白页.png").image));
}

// The engine reads the bytes it is handed, never the file again, and says what it left out of
// them: here a TIFF's second page.
TEST_F(EngineOnSamples, ReadsTheBytesItIsHandedAndSaysWhatItLeftOut) {
    const SamplePage& receipt = page("非税收入票据.png");
    const cv::Mat first = testing::read_image(receipt.image);
    const cv::Mat blank(first.size(), first.type(), cv::Scalar::all(255));
    // OpenCV writes through the narrow C library: an ASCII name is one on every system.
    const std::filesystem::path tiff = *work_ / "two_pages.tif";
    ASSERT_TRUE(cv::imwritemulti(path_to_utf8(tiff), std::vector<cv::Mat>{first, blank}));
    const PageImage image = read_page_image(tiff);
    std::filesystem::remove(tiff);

    const Reading reading = engine_->read(image);
    EXPECT_EQ(reading.source, ReadSource::ocr);
    EXPECT_EQ(reading.note, "只识别第 1 页（共 2 页）");
    ASSERT_TRUE(reading.detections);
    const std::vector<Detection>& from_png = read(receipt.image);
    ASSERT_EQ(reading.detections->size(), from_png.size());
    for (std::size_t i = 0; i < from_png.size(); ++i) EXPECT_EQ((*reading.detections)[i].text, from_png[i].text);
}

// Photos: the fields stay whole and their rows level (the finders group rows within 22 px).
struct PhotoCase {
    const char* name;
    double tilt;
    int quarter_turns;
};

class KeyFieldsOnPhoto : public EngineOnSamples, public ::testing::WithParamInterface<PhotoCase> {};

TEST_P(KeyFieldsOnPhoto, StayWholeAndLevel) {
    testing::PhotoParams params;
    params.tilt_degrees = GetParam().tilt;
    params.quarter_turns = GetParam().quarter_turns;
    // The case name makes the file name, which gives each variant its own file and its own entry
    // in the cache.
    const auto& ds = read(photo(std::string(GetParam().name) + ".jpg", params));
    for (const char* text : {"发票号码：", "24312000000012345678", "2024年05月06日", "（小写）", "¥1,130.00",
                             "*办公用品*打印纸", "*办公用品*签字笔", "¥1,000.00"}) {
        EXPECT_NE(_find(ds, text), nullptr) << text << "; boxes: " << _dump(ds);
    }
    const Detection* label = _find(ds, "发票号码：");
    const Detection* number = _find(ds, "24312000000012345678");
    const Detection* item = _find(ds, "*办公用品*打印纸");
    // Found by containment if no box reads exactly this, so the level check below rests on the
    // first box that holds these characters.
    const Detection* amount = _find(ds, "800.00");
    ASSERT_TRUE(label && number && item && amount);
    // When both texts came from one box, comparing its centre with itself would show nothing.
    if (label != number) {
        EXPECT_NEAR(_bounds(*label).cy(), _bounds(*number).cy(), 8);
    }
    // Half of the 22 px within which the finders group a row, so item and amount still fall into
    // one row with room to spare.
    EXPECT_NEAR(_bounds(*item).cy(), _bounds(*amount).cy(), 11);
    // y grows downwards, so the smaller centre is the higher one. Boxes left in the coordinates of
    // an upside-down photo would pass the text checks above and fail here.
    EXPECT_LT(_bounds(*label).cy(), _bounds(*item).cy());  // upright: the header above the items
}

INSTANTIATE_TEST_SUITE_P(Variants, KeyFieldsOnPhoto,
                         ::testing::Values(PhotoCase{"tilted", 3.0, 0}, PhotoCase{"quarter_turn", -1.5, 1},
                                           PhotoCase{"upside_down", 2.0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineOnSamples, CommittedPhonePhotoYieldsKeyFields) {
    const auto& ds = read(page("电子发票_手机拍照.jpg").image);
    for (const char* text : {"发票号码：", "24312000000023456789", "（小写）", "¥678.00", "*办公用品*打印纸"}) {
        EXPECT_NE(_find(ds, text), nullptr) << text << "; boxes: " << _dump(ds);
    }
}

// Files the engine cannot use: an error whose message names the file and says why.
struct BadFile {
    const char* name;
    const char* file_name;
    // Writes the file before the engine is asked for it; null for the file that has to be absent.
    std::function<void(const std::filesystem::path&)> make;
    const char* why;
};

class EngineRefuses : public EngineOnSamples, public ::testing::WithParamInterface<BadFile> {};

TEST_P(EngineRefuses, WithMessage) {
    const auto file = *work_ / path_from_utf8(GetParam().file_name);
    if (GetParam().make) GetParam().make(file);
    try {
        engine_->read(read_page_image(file));
        FAIL() << "no error for " << GetParam().file_name;
    } catch (const OcrError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(GetParam().file_name), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().why), std::string::npos) << message;
    }
}

void _truncated_jpeg(const std::filesystem::path& file) {
    cv::Mat picture(400, 600, CV_8UC3);
    // Noise compresses badly, so nearly all of the file is picture data. Keeping two thirds of it
    // leaves the header whole and cuts within that data: of 300,000 bytes, 200,000 are written.
    cv::randu(picture, 0, 255);
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", picture, bytes);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size() * 2 / 3));
}

// The text file bears the name of a PNG, so the expected message can come only from a look at its
// content, not at its extension.
INSTANTIATE_TEST_SUITE_P(
    Files, EngineRefuses,
    ::testing::Values(BadFile{"missing", "不存在.jpg", nullptr, "文件不存在"},
                      BadFile{"truncated_jpeg", "截断.jpg", _truncated_jpeg, "截断"},
                      BadFile{"not_an_image", "说明.png",
                              [](const std::filesystem::path& f) { std::ofstream(f) << "发票号码：这不是图片\n"; },
                              "不是可识别的图片格式"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineCreation, NamesTheMissingModelFolderFile) {
    EngineOptions options;
    options.model_dir = std::filesystem::temp_directory_path() / "tessavel_no_models";
    try {
        create_engine(options);
        FAIL() << "engine created without models";
    } catch (const OcrError& e) {
        EXPECT_NE(std::string(e.what()).find("tessavel_no_models"), std::string::npos) << e.what();
    }
    // Back to the defaults, so the model folder is valid again and the runtime library is the one
    // thing that cannot be loaded.
    options = {};
    options.runtime_library = "/nonexistent/libonnxruntime.so.1";
    try {
        create_engine(options);
        FAIL() << "engine created without its runtime";
    } catch (const OcrError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/libonnxruntime.so.1"), std::string::npos) << e.what();
    }
}

TEST(EngineCreation, RefusesNoRecognitionWorkers) {
    EngineOptions options;
    options.max_recognition_workers = 0;
    EXPECT_THROW(create_engine(options), OcrError);
}

// Each run creates its own engine: the runtime is unloaded with the last one and loaded again.
TEST(EngineLifetime, NewEngineAfterOneIsGoneAndBesideOneReadsTheSame) {
    const auto page = path_from_utf8(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8("非税收入票据.png");
    auto texts_of = [](const std::optional<std::vector<Detection>>& detections) {
        std::vector<std::string> texts;
        for (const Detection& d : detections.value()) texts.push_back(d.text);
        return texts;
    };
    std::vector<std::string> first;
    {
        const auto engine = create_engine();
        first = texts_of(engine->read(read_page_image(page)).detections);
    }
    const auto engine = create_engine();
    const std::vector<std::string> second = texts_of(engine->read(read_page_image(page)).detections);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);

    // A second engine while this one lives shares the process's runtime, and both read; the
    // first keeps reading once the second is gone.
    {
        const auto other = create_engine();
        EXPECT_EQ(texts_of(other->read(read_page_image(page)).detections), first);
    }
    EXPECT_EQ(texts_of(engine->read(read_page_image(page)).detections), first);
}

}  // namespace
}  // namespace tessavel::ocr
