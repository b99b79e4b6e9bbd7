// The real PDF preparation, the real engine and the rules on the travel forms of
// samples/travel (sample_generator --travel samples/travel 1 1): each form as its PDF with its
// text layer, as a clean render read by the engine, and as small and large photos of it, must
// give its written-down record.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>

#include "common/input_files.h"
#include "common/utf8_path.h"
#include "ocr/ppocr_engine.h"
#include "parser/invoice_record.h"
#include "prepare/prepare.h"
#include "sample_pages.h"
#include "sample_photos.h"

namespace {

using namespace tessavel;
using ocr::testing::PhotoShot;
using parser::InvoiceRecord;
using parser::testing::SAMPLES;

const std::filesystem::path TRAVEL = SAMPLES / "travel";

// How a form reaches the parser: as the page prepared from its PDF, as a clean PNG, or as a JPEG
// photo made from a clean page with the SMALL or LARGE settings.
enum class Take { pdf, render, small_photo, large_photo };

struct TravelCase {
    const char* name;
    // For the pdf take this is also the file name of the prepared page in the work folder.
    std::string page;  ///< its name in samples/travel/expected.json
    Take take;
};
void PrintTo(const TravelCase& c, std::ostream* os) { *os << c.name; }

const PhotoShot SMALL{110, 2.0, 0.03, true, 0.5, 4, 60, 3};
const PhotoShot LARGE{280, -2.5, 0.035, false, 1.6, 5, 70, 4};

// The engine and the prepared PDFs are made once for the whole suite and shared by its cases,
// which only read from them.
class TravelPagesTest : public parser::testing::SamplePages<::testing::TestWithParam<TravelCase>> {
protected:
    static void SetUpTestSuite() {
        folder_ = tessavel::testing::unique_temp_path("tessavel_travel_pages");
        std::ifstream in(TRAVEL / "expected.json");
        expected_ = new nlohmann::json(nlohmann::json::parse(in));
        engine_ = ocr::create_engine().release();
        // The PDFs are prepared as a run prepares them: pages with their text layer.
        const std::filesystem::path pdfs = folder_ / "pdfs";
        // The folder must exist before the copying: given an existing directory,
        // std::filesystem::copy puts the file inside it under its own name, otherwise it would
        // create a file called pdfs.
        std::filesystem::create_directories(pdfs);
        for (const auto& entry : std::filesystem::directory_iterator(TRAVEL)) {
            // The folder also holds expected.json, so only the PDFs are passed on.
            if (entry.path().extension() == ".pdf") std::filesystem::copy(entry.path(), pdfs);
        }
        work_dir_ = new std::filesystem::path(prepare::prepare(pdfs, true).work_dir);
    }
    // The static raw pointers own their objects, so they are deleted here by hand, before the base
    // class closes the samples.
    static void TearDownTestSuite() {
        delete engine_;
        delete work_dir_;
        close_samples();
    }

    // Brings the form into the shape the case asks for and parses it. The pdf take returns at once
    // with the page made in SetUpTestSuite; the others render the source named in expected.json
    // and write an image of their own.
    static InvoiceRecord read(const TravelCase& c, const nlohmann::json& page) {
        if (c.take == Take::pdf) return parser::parse_image(*engine_, *work_dir_ / path_from_utf8(c.page));
        const auto source = TRAVEL / path_from_utf8(page.at("source").get<std::string>());
        // Named after the case, so the takes of one form do not overwrite each other; the
        // extension also tells cv::imwrite which format to write.
        const std::filesystem::path image = folder_ / (std::string(c.name) + (c.take == Take::render ? ".png" : ".jpg"));
        if (c.take == Take::render) {
            cv::imwrite(path_to_utf8(image), ocr::testing::clean_page(source, 1, 200, folder_ / "renders"));
        } else {
            // The same resolution goes to the rendering and to the photo, so the photo is computed
            // from the true scale of the page.
            const double dpi = 300;
            const std::vector<unsigned char> jpeg = ocr::testing::make_sample_photo(
                ocr::testing::clean_page(source, 1, dpi, folder_ / "renders"), dpi, c.take == Take::small_photo ? SMALL : LARGE);
            // The stream is a temporary that closes at the end of this statement, so the whole
            // JPEG is on disk before parse_image opens it.
            std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                         static_cast<std::streamsize>(jpeg.size()));
        }
        return parser::parse_image(*engine_, image);
    }

    static inline ocr::OcrEngine* engine_ = nullptr;
    static inline std::filesystem::path* work_dir_ = nullptr;
};

TEST_P(TravelPagesTest, GivesTheWrittenDownRecord) {
    const TravelCase& c = GetParam();
    // at() throws on a missing key, so a page absent from expected.json fails the test with an
    // error.
    const nlohmann::json& page = expected_->at("pages").at(c.page);
    const InvoiceRecord r = read(c, page);
    // The checks are EXPECT and not ASSERT, so one run shows every field that was misread.
    EXPECT_EQ(r.reason, "");
    EXPECT_EQ(r.invoice_type, page.at("type").get<std::string>());
    EXPECT_EQ(r.invoice_no, page.at("invoice_no").get<std::string>());
    EXPECT_EQ(r.date, page.at("date").get<std::string>());
    EXPECT_EQ(r.buyer, page.at("buyer").get<std::string>());
    // The seller is not taken from expected.json: these forms must leave it empty in every take.
    EXPECT_EQ(r.seller, "");
    EXPECT_EQ(r.total, page.at("total").get<double>());
    expect_items(r, page);
    expect_details(r, page);
    EXPECT_TRUE(r.journey.has_value());
}

// Two forms in four takes each; a form's takes share one expected record, so a failure in only one
// of them points to that way of reading.
INSTANTIATE_TEST_SUITE_P(Forms, TravelPagesTest, ::testing::ValuesIn(std::vector<TravelCase>{
    {"RailPdf", "铁路电子客票_1_1.jpg", Take::pdf},
    {"RailRender", "铁路电子客票_1_1.jpg", Take::render},
    {"RailSmallPhoto", "铁路电子客票_1_1.jpg", Take::small_photo},
    {"RailLargePhoto", "铁路电子客票_1_1.jpg", Take::large_photo},
    {"AirPdf", "航空行程单_1_1.jpg", Take::pdf},
    {"AirRender", "航空行程单_1_1.jpg", Take::render},
    {"AirSmallPhoto", "航空行程单_1_1.jpg", Take::small_photo},
    {"AirLargePhoto", "航空行程单_1_1.jpg", Take::large_photo},
}), ::testing::PrintToStringParamName());

}  // namespace
