// Image files that are not what their names say, or that lie about their size, read by the
// real engine: each is refused with a reason naming it, before any decoder allocates for it;
// names outside the BMP read like any other.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "common/error.h"
#include "common/utf8_path.h"
#include "ocr/engine_options.h"
#include "ocr/image_loader.h"
#include "ocr/model_files.h"
#include "ocr/ort_session.h"
#include "ocr/page_image.h"
#include "ocr/ppocr_engine.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "tests/support/child_process.h"
#include "tests/reliability/hostile_images.h"

namespace fs = std::filesystem;
namespace ocr = tessavel::ocr;
namespace tt = tessavel::testing;
using tessavel::path_from_utf8;

namespace {

std::string _sample(const char* name) {
    return tt::read_bytes(fs::path(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8(name));
}

class EngineOnAwkwardFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { engine_ = ocr::create_engine(); }
    static void TearDownTestSuite() { engine_.reset(); }

    // The reason for refusing the file, when it is read or when the engine reads its bytes; ""
    // when the engine read it.
    static std::string reason_for(const fs::path& file) {
        try {
            engine_->read(ocr::read_page_image(file));
            return "";
        } catch (const tessavel::OcrError& e) {
            return e.what();
        }
    }

    static std::unique_ptr<ocr::OcrEngine> engine_;
    tt::TempFolder folder_;
};

std::unique_ptr<ocr::OcrEngine> EngineOnAwkwardFiles::engine_;

struct AwkwardFile {
    const char* name;
    std::string file_name;
    std::string (*bytes)();  // nullptr: a link to a folder
    const char* why;
};

void PrintTo(const AwkwardFile& c, std::ostream* os) { *os << c.name; }

class RefusedFile : public EngineOnAwkwardFiles, public ::testing::WithParamInterface<AwkwardFile> {};

TEST_P(RefusedFile, GivesItsReasonNamingTheFile) {
    const AwkwardFile& c = GetParam();
    const fs::path file = folder_.path() / path_from_utf8(c.file_name);
    if (c.bytes) {
        tt::write_bytes(file, c.bytes());
    } else {
        fs::create_directory(folder_.path() / "real folder");
        fs::create_directory_symlink(folder_.path() / "real folder", file);
    }
    const std::string reason = reason_for(file);
    EXPECT_NE(reason.find(c.file_name), std::string::npos) << reason;
    EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(
        AwkwardFile{"empty_file", "empty.jpg", [] { return std::string(); }, "文件为空"},
        AwkwardFile{"truncated_png", "cut.png", [] { return tt::truncated_png(1.0 / 3); }, "损坏"},
        AwkwardFile{"pdf_named_jpg", "invoice.jpg", [] { return tt::make_pdf_bytes(tt::a4_pages(1)); },
                    "不是可识别的图片格式"},
        AwkwardFile{"link_to_a_folder", "folder.jpg", nullptr, "不是普通文件"},
        AwkwardFile{"jpeg_declaring_60000_by_60000", "huge.jpg", [] { return tt::jpeg_declaring(60000, 60000); },
                    "图片过大：60000×60000"},
        AwkwardFile{"png_sides_past_the_product_of_two_ints", "wide.png",
                    [] { return tt::png_declaring(4000000000u, 4000000000u); }, "图片过大：4000000000×4000000000"},
        AwkwardFile{"compressed_radiance_named_jpg", "radiance.jpg", [] { return tt::radiance_picture(600, 400); },
                    "不是可识别的图片格式"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineOnAwkwardFiles, NamesOutsideTheBmpReadLikeAnyOther) {
    const std::string name = "非税收入😀𠀀.png";
    tt::write_bytes(folder_.path() / path_from_utf8(name), _sample("非税收入票据.png"));
    const auto detections = engine_->read(ocr::read_page_image(folder_.path() / path_from_utf8(name))).detections;
    ASSERT_TRUE(detections.has_value());
    EXPECT_GT(detections->size(), 5u);
}

struct BombCase {
    const char* name;
    std::string (*bytes)();
};

void PrintTo(const BombCase& c, std::ostream* os) { *os << c.name; }

class DecompressionBomb : public ::testing::TestWithParam<BombCase> {};

// The loader the engine reads every file with, at the engine's own pixel limit, in a child so
// that its peak memory shows what the decoder allocated.
TEST_P(DecompressionBomb, IsRefusedBeforeTheDecoderAllocates) {
    const std::string bytes = GetParam().bytes();
    // A forked child starts with this process's memory (the engine's models among it).
    const long baseline_kb = tt::run_in_child([] { return std::string(); }).peak_rss_kb;
    const tt::ChildOutcome child = tt::run_in_child([&] {
        const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ocr::decode_image(data, "bomb.jpg", ocr::EngineOptions{}.max_pixels);
        return std::string("decoded");
    });
    EXPECT_TRUE(child.report.starts_with("threw ")) << child.report;
    EXPECT_LT(child.peak_rss_kb - baseline_kb, 64 * 1024) << "the decoder allocated before the refusal";
}

// The Radiance file is 4 MB and would decode to 768 MB of floats.
INSTANTIATE_TEST_SUITE_P(Files, DecompressionBomb,
                         ::testing::Values(BombCase{"jpeg_60000_by_60000", [] { return tt::jpeg_declaring(60000, 60000); }},
                                           BombCase{"png_30000_by_30000", [] { return tt::png_declaring(30000, 30000); }},
                                           BombCase{"radiance_8000_by_8000", [] { return tt::radiance_picture(8000, 8000); }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HugeFileCase {
    const char* name;
    std::string head;  ///< the file's first bytes; the rest of its 4 GiB is a hole
    const char* why;
};

void PrintTo(const HugeFileCase& c, std::ostream* os) { *os << c.name; }

class HugeFile : public ::testing::TestWithParam<HugeFileCase> {};

// A 4 GiB file named like an image is refused from its first bytes, by the reader every page
// goes through: nothing near its size is ever held in memory.
TEST_P(HugeFile, IsRefusedFromItsHeadWithoutBeingRead) {
    tt::TempFolder folder;
    const fs::path file = folder.path() / "huge.jpg";
    tt::write_bytes(file, GetParam().head);
    fs::resize_file(file, 4ULL << 30);
    const long baseline_kb = tt::run_in_child([] { return std::string(); }).peak_rss_kb;
    const tt::ChildOutcome child = tt::run_in_child([&] {
        ocr::read_file_bytes(file);
        return std::string("read");
    });
    EXPECT_TRUE(child.report.starts_with("threw ")) << child.report;
    EXPECT_NE(child.report.find(GetParam().why), std::string::npos) << child.report;
    EXPECT_LT(child.peak_rss_kb - baseline_kb, 64 * 1024) << "the file was read before it was checked";
}

INSTANTIATE_TEST_SUITE_P(Files, HugeFile,
                         ::testing::Values(HugeFileCase{"zeros", std::string(), "不是可识别的图片格式"},
                                           HugeFileCase{"jpeg_signature", "\xFF\xD8\xFF\xE0", "文件过大"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An image whose reading passes the engine's time limit fails with its reason; a limit too
// short for any network call makes that certain.
TEST(ImageTimeLimit, AnImageOverTheLimitFailsSoonWithItsReason) {
    ocr::EngineOptions options;
    options.image_time_limit = std::chrono::milliseconds(1);
    const auto engine = ocr::create_engine(options);
    tt::TempFolder folder;
    const fs::path photo = folder.path() / "photo.jpg";
    tt::write_bytes(photo, _sample("电子发票_手机拍照.jpg"));
    for (int attempt = 0; attempt < 2; ++attempt) {  // the second as the first: nothing stays stopped wrongly
        const auto start = std::chrono::steady_clock::now();
        try {
            engine->read(ocr::read_page_image(photo));
            ADD_FAILURE() << "the photo was read within 1 ms";
        } catch (const tessavel::OcrError& e) {
            EXPECT_EQ(std::string(e.what()), "图片识别超时：photo.jpg（超过 0.001 秒）");
        }
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.5)
            << "the runtime did not stop at the limit";
    }
}

// Stopped calls fail at once, and calls after the resume run as before.
TEST(ImageTimeLimit, TheRuntimeRunsAgainAfterItsCallsWereStopped) {
    const ocr::EngineOptions options;
    ocr::OrtRuntime runtime(options.runtime_library, 1);
    ocr::OrtSession detector(runtime, options.model_dir / ocr::FUSED_NETWORKS.detector);
    const ocr::Tensor input{{1, 3, 64, 64}, std::vector<float>(3 * 64 * 64, 0.5f)};
    EXPECT_FALSE(detector.run(input).values.empty());
    runtime.stop_calls();
    try {
        detector.run(input);
        ADD_FAILURE() << "a call ran while calls were stopped";
    } catch (const tessavel::OcrError& e) {
        EXPECT_EQ(std::string(e.what()), ocr::CALLS_STOPPED);
    }
    runtime.resume_calls();
    EXPECT_FALSE(detector.run(input).values.empty());
}

}  // namespace
