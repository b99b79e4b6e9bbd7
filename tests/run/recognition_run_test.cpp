#include "run/recognition_run.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/utf8_path.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "tests/support/test_tiffs.h"
#include "tests/support/xml_invoice.h"

namespace tessavel::run {
namespace {

using testing::TempFolder;

// Finds no text anywhere: every page becomes an unrecognised record.
class SilentEngine : public ocr::OcrEngine {
public:
    ocr::Reading read(const ocr::PageImage&) override {
        return {std::vector<ocr::Detection>{}, ocr::ReadSource::ocr, {}};
    }
};

struct Recorder {
    std::vector<RunMessage> messages;
    int engines = 0;

    MessageSink sink() {
        return [this](RunMessage m) { messages.push_back(std::move(m)); };
    }
    EngineFactory factory() {
        return [this] {
            ++engines;
            return std::make_unique<SilentEngine>();
        };
    }
    // One letter per message: s stage, p prep, r row, g progress, d done, f failed.
    std::string kinds() const {
        std::string out;
        for (const RunMessage& m : messages) out += "sprgdf"[m.index()];
        return out;
    }
};

// The start check of `folder` as the run button makes it: a run starts only on a go.
StartCheck checked(const TempFolder& folder) {
    StartCheck check = check_start(path_to_utf8(folder.path()), true);
    EXPECT_EQ(check.verdict, StartVerdict::go) << check.text;
    return check;
}

void put(const TempFolder& folder, const std::string& name) {
    // A real picture: the page reader refuses a file that is none before any engine sees it.
    testing::write_bytes(folder.path() / path_from_utf8(name), testing::make_jpeg_bytes(8, 8));
}

TEST(ListWorkImages, ByNameAloneInCodePointOrder) {
    TempFolder folder;
    for (const char* name : {"b.PNG", "a.jpg", "_skip.jpg", "notes.txt", "Z.tif", "收据.webp", ".jpg"}) put(folder, name);
    std::filesystem::create_directory(folder.path() / "scan.jpg");
    EXPECT_EQ(list_work_images(folder.path()), (std::vector<std::string>{"Z.tif", "a.jpg", "b.PNG", "scan.jpg", "收据.webp"}));
}

TEST(ListWorkImages, AnUnlistableFolderThrows) {
    TempFolder folder;
    EXPECT_THROW(list_work_images(folder.path() / "missing"), IoError);
}

TEST(RunRecognition, PostsPrepThenARowAndProgressPerImageThenDone) {
    TempFolder folder;
    put(folder, "b.jpg");
    put(folder, "a.jpg");
    std::filesystem::create_directory(folder.path() / "dir.png");  // listed like an image
    Recorder recorder;
    run_recognition(checked(folder), true, recorder.sink(), recorder.factory());
    ASSERT_EQ(recorder.kinds(), "prgrgrgd");
    EXPECT_EQ(recorder.engines, 1);
    const auto& prep = std::get<PrepMessage>(recorder.messages[0]);
    EXPECT_EQ(prep.n, 3);
    EXPECT_FALSE(prep.prep->new_dir);
    const std::vector<std::string> order = {"a.jpg", "b.jpg", "dir.png"};
    for (int i = 1; i <= 3; ++i) {
        const auto& row = std::get<RowMessage>(recorder.messages[static_cast<std::size_t>(2 * i - 1)]);
        const auto& progress = std::get<ProgressMessage>(recorder.messages[static_cast<std::size_t>(2 * i)]);
        EXPECT_EQ(row.record.file, order[static_cast<std::size_t>(i - 1)]);
        EXPECT_FALSE(row.record.ok);
        EXPECT_EQ(progress.i, i);
        EXPECT_EQ(progress.n, 3);
        EXPECT_EQ(progress.name, order[static_cast<std::size_t>(i - 1)]);
    }
    const auto& done = std::get<DoneMessage>(recorder.messages.back());
    EXPECT_EQ(done.work, folder.path());
    EXPECT_EQ(done.n, 3);
    EXPECT_EQ(done.prep, prep.prep);  // one and the same result
}

TEST(RunRecognition, NoImageCreatesNoEngine) {
    TempFolder folder;
    put(folder, "坏.pdf");  // fails to convert: the work folder holds no image
    Recorder recorder;
    run_recognition(checked(folder), true, recorder.sink(), recorder.factory());
    EXPECT_EQ(recorder.kinds(), "sspd");
    EXPECT_EQ(recorder.engines, 0);
    EXPECT_EQ(std::get<StageMessage>(recorder.messages[0]).text, "准备目录：处理后");
    EXPECT_EQ(std::get<StageMessage>(recorder.messages[1]).text, "转换 PDF：坏.pdf");
    EXPECT_EQ(std::get<DoneMessage>(recorder.messages.back()).n, 0);
}

// Rendered e-invoice pages carry sound text layers: the engine is made only for the page that
// has none, once however many such pages follow.
TEST(RunRecognition, TheEngineIsCreatedOnlyForPagesWithoutASoundLayer) {
    TempFolder folder;
    for (const char* name : {"a.pdf", "b.pdf"}) {
        std::filesystem::copy_file(path_from_utf8(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8("电子发票_办公用品.pdf"),
                                   folder.path() / name);
    }
    Recorder layers_only;
    run_recognition(checked(folder), true, layers_only.sink(), layers_only.factory());
    ASSERT_EQ(std::get<DoneMessage>(layers_only.messages.back()).n, 2);
    EXPECT_EQ(layers_only.engines, 0);

    put(folder, "photo.jpg");
    put(folder, "scan.png");
    Recorder mixed;
    run_recognition(checked(folder), true, mixed.sink(), mixed.factory());
    ASSERT_EQ(std::get<DoneMessage>(mixed.messages.back()).n, 4);
    EXPECT_EQ(mixed.engines, 1);
}

// A TIFF of several pages gives a record for each of its pages, as a PDF does; when nothing is
// converted it is one image, read by its first page.
TEST(RunRecognition, EveryPageOfAPagedTiffIsARecordOfItsOwn) {
    TempFolder folder;
    put(folder, "a.jpg");
    testing::write_bytes(folder.path() / "scan.tif", testing::tiff_bytes({{600, 400}, {600, 400}, {600, 400}}));
    const auto files = [&](bool convert) {
        Recorder recorder;
        run_recognition(check_start(path_to_utf8(folder.path()), convert), convert, recorder.sink(), recorder.factory());
        std::vector<std::string> names;
        for (const RunMessage& m : recorder.messages) {
            if (const auto* row = std::get_if<RowMessage>(&m)) names.push_back(row->record.file);
        }
        return names;
    };
    EXPECT_EQ(files(true), (std::vector<std::string>{"a.jpg", "scan_1.jpg", "scan_2.jpg", "scan_3.jpg"}));
    EXPECT_EQ(files(false), (std::vector<std::string>{"a.jpg", "scan.tif"}));
}

// The preparation works from the start check's scan: what came into the folder after the check
// waits for the next run.
TEST(RunRecognition, PreparesTheFolderFromTheScanOfItsStartCheck) {
    TempFolder folder;
    put(folder, "a.jpg");
    const StartCheck check = checked(folder);
    ASSERT_EQ(check.scan.images, std::vector<std::string>{"a.jpg"});
    std::filesystem::copy_file(path_from_utf8(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8("电子发票_办公用品.pdf"),
                               folder.path() / "later.pdf");
    Recorder recorder;
    run_recognition(check, true, recorder.sink(), recorder.factory());
    ASSERT_EQ(recorder.kinds(), "prgd");
    const auto& prep = std::get<PrepMessage>(recorder.messages[0]);
    EXPECT_FALSE(prep.prep->new_dir);
    EXPECT_EQ(prep.prep->pdf_count, 0);
    EXPECT_EQ(std::get<RowMessage>(recorder.messages[1]).record.file, "a.jpg");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / path_from_utf8("处理后")));
}

// An invoice issued as XML is a row of the run as a page is, read exactly and with no engine;
// an XML that is no invoice is a row that says why, copied with the unrecognised pages.
TEST(RunRecognition, XmlInvoicesAreRowsAfterThePages) {
    const std::string invoice(testing::SMALL_XML_INVOICE);
    for (const bool with_pdf : {false, true}) {
        TempFolder folder;
        put(folder, "a.jpg");
        testing::write_bytes(folder.path() / path_from_utf8("发票.xml"), invoice);
        testing::write_bytes(folder.path() / "notes.xml", "<?xml version=\"1.0\"?><notes/>");
        if (with_pdf) testing::write_pdf(folder.path() / "p.pdf", testing::a4_pages(1));
        Recorder recorder;
        run_recognition(checked(folder), true, recorder.sink(), recorder.factory());
        std::vector<parser::InvoiceRecord> rows;
        for (const RunMessage& m : recorder.messages) {
            if (const auto* row = std::get_if<RowMessage>(&m)) rows.push_back(row->record);
        }
        ASSERT_EQ(rows.size(), with_pdf ? 4u : 3u) << with_pdf;
        const parser::InvoiceRecord& xml = rows[rows.size() - 1];
        EXPECT_EQ(xml.file, "发票.xml");
        EXPECT_TRUE(xml.ok) << xml.reason;
        EXPECT_EQ(xml.invoice_no, "24442000000123456789");
        EXPECT_EQ(xml.seller, "甲公司");
        EXPECT_EQ(xml.total, 106.0);
        const parser::InvoiceRecord& other = rows[rows.size() - 2];
        EXPECT_EQ(other.file, "notes.xml");
        EXPECT_FALSE(other.ok);
        EXPECT_NE(other.reason.find("不是电子发票"), std::string::npos) << other.reason;
        EXPECT_EQ(std::get<DoneMessage>(recorder.messages.back()).n, static_cast<int>(rows.size()));
    }
}

TEST(RunRecognition, AFailureOfTheWholeIsOneFailedMessageAndNoDone) {
    TempFolder folder;
    put(folder, "a.jpg");
    Recorder recorder;
    run_recognition(checked(folder), true, recorder.sink(),
                    []() -> std::unique_ptr<ocr::OcrEngine> { throw OcrError("模型文件缺失"); });
    ASSERT_EQ(recorder.kinds(), "pf");
    EXPECT_EQ(std::get<FailedMessage>(recorder.messages[1]).text, "模型文件缺失");

    Recorder blocked;
    put(folder, "b.pdf");
    put(folder, "处理后");  // a file where the work folder must be made
    run_recognition(checked(folder), true, blocked.sink(), blocked.factory());
    EXPECT_EQ(blocked.kinds(), "f");
    EXPECT_EQ(blocked.engines, 0);
}

}  // namespace
}  // namespace tessavel::run
