/*
 * Runs the whole page parser against an engine that returns prepared boxes, so the records depend
 * on the parsing rules and not on recognition models. Small pages are varied box by box to show
 * which missing field ends in which reason, and whole pages of three layouts are compared with
 * what they print. parse_page is given a page already described, while parse_image starts from a
 * file on disk, so the file tests go through the latter. The prepared pages are shared by the
 * tests on the main fields and those on the details, and a change to one affects both.
 */
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/utf8_path.h"
#include "parser/invoice_record.h"
#include "tests/support/unique_temp.h"

namespace {

using namespace tessavel::parser;
using tessavel::ocr::Detection;
using tessavel::ocr::OcrEngine;

// Answers every image with one fixed result, or throws a fixed error.
class FakeEngine : public OcrEngine {
public:
    // An absent answer and an empty vector are different inputs: the first stands for an engine
    // that returned no result, the second for one that found no boxes.
    explicit FakeEngine(std::optional<std::vector<Detection>> answer) : answer_(std::move(answer)) {}
    // The message is stored as an engaged optional even when it is empty, so an engine failing
    // with "" still throws.
    static FakeEngine failing(std::string message) {
        FakeEngine e(std::nullopt);
        e.error_ = std::move(message);
        return e;
    }
    tessavel::ocr::Reading read(const tessavel::ocr::PageImage& page) override {
        // Path, bytes and count are recorded before the throw, so a test can inspect a call that
        // failed as well.
        seen = page.path;
        seen_bytes = page.bytes;
        ++reads;
        if (error_) throw tessavel::OcrError(*error_);
        // answer_ is copied and not moved out, so one engine gives the same boxes on every call;
        // the concurrency test reads from each engine 50 times.
        return {answer_, tessavel::ocr::ReadSource::ocr, note};
    }
    std::string note;
    std::filesystem::path seen;
    std::vector<std::uint8_t> seen_bytes;
    int reads = 0;

private:
    std::optional<std::vector<Detection>> answer_;
    std::optional<std::string> error_;
};

// A box of 40 x 20 centred on (cx, cy).
Detection box(std::string text, double cx, double cy) {
    // The corners run from the top left to the right, then down and back to the left, with y
    // growing downwards.
    return {{{cx - 20, cy - 10}, {cx + 20, cy - 10}, {cx + 20, cy + 10}, {cx - 20, cy + 10}}, std::move(text), 0.99};
}

// A small page that is recognised without remarks, from which other tests remove single boxes.
// Buyer and seller have the same label and height and differ only in x, 400 against 1200. The line
// amount 1000.00 and the total ¥1,060.00 differ, so a mix-up of the two shows.
std::vector<Detection> consulting_invoice() {
    return {box("发票号码：24312000000012345678", 1500, 80), box("开票日期：2024年05月06日", 1500, 120),
            box("名称：甲公司", 400, 300),                    box("名称：乙公司", 1200, 300),
            box("项目名称", 200, 420),                        box("金额", 1100, 420),
            box("*信息技术服务*咨询费", 200, 470),            box("1000.00", 1100, 470),
            box("合计", 200, 600),                            box("（小写）¥1,060.00", 1300, 650)};
}

// Built through the helper because a path made from a narrow string is read in the system's code
// page on Windows, which would spoil the Chinese name. PAGE below copies this value, so it must be
// defined after it.
const std::filesystem::path IMAGE = tessavel::path_from_utf8("处理后/发票_1.jpg");
// The page as the run hands it on, its bytes already read (the fake engine needs none).
const tessavel::ocr::PageImage PAGE{IMAGE, {}};

// The file name is the one field expected to be set, because it is known before the engine
// answers. The reason is left to the caller, since it differs from case to case.
void expect_initial_fields(const InvoiceRecord& r) {
    EXPECT_EQ(r.file, "发票_1.jpg");
    EXPECT_EQ(r.invoice_no, "");
    EXPECT_EQ(r.date, "");
    EXPECT_EQ(r.buyer, "");
    EXPECT_EQ(r.seller, "");
    EXPECT_TRUE(r.items.empty());
    EXPECT_EQ(r.total, std::nullopt);
    EXPECT_FALSE(r.ok);
}

TEST(ParseImageTest, ElectronicInvoiceIsRecognised) {
    FakeEngine engine(consulting_invoice());
    const InvoiceRecord r = parse_page(engine, PAGE);
    EXPECT_EQ(engine.seen, IMAGE);
    EXPECT_EQ(r.file, "发票_1.jpg");
    EXPECT_EQ(r.invoice_no, "24312000000012345678");
    EXPECT_EQ(r.date, "2024-05-06");
    EXPECT_EQ(r.buyer, "甲公司");
    EXPECT_EQ(r.seller, "乙公司");
    EXPECT_EQ(r.total, 1060);
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].name, "*信息技术服务*咨询费");
    // The page has no quantity column, so the quantity stays empty and is not assumed to be 1.
    EXPECT_EQ(r.items[0].qty, "");
    EXPECT_EQ(r.items[0].amount, 1000);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.reason, "");
}

// Later pages of a TIFF go unread: the record says so, whether it was recognised or not.
TEST(ParseImageTest, WhatTheEngineLeftOutIsRemarked) {
    FakeEngine read(consulting_invoice());
    // The note becomes the whole reason of a recognised page, and follows the parser's own reason
    // after "；" when there is one. A reason that is not empty therefore does not mean failure;
    // only ok tells that.
    read.note = "只识别第 1 页（共 3 页）";
    const InvoiceRecord recognised = parse_page(read, PAGE);
    EXPECT_TRUE(recognised.ok);
    EXPECT_EQ(recognised.reason, "只识别第 1 页（共 3 页）");

    FakeEngine blank(std::vector<Detection>{});
    blank.note = "只识别第 1 帧（共 2 帧）";
    EXPECT_EQ(parse_page(blank, PAGE).reason, "未检出文字；只识别第 1 帧（共 2 帧）");
}

// A folder of its own for files the test writes, removed afterwards.
class ParseImageFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so dir_ is initialised anew and the
    // folder exists only while that test runs.
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path file = dir_ / tessavel::path_from_utf8(name);
        // Binary mode keeps the bytes as given, without newline translation on Windows. The stream
        // is a temporary, closed at the end of this statement, so the content is on disk before
        // the path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::filesystem::path dir_ = tessavel::testing::unique_temp_path("tessavel_parse_image");
};

// The file is read here, once; the engine gets its bytes and never the file to read again.
TEST_F(ParseImageFileTest, ReadsTheFileOnceAndHandsItsBytesToTheEngine) {
    // The length is given because these leading bytes are not text. What follows them is plain
    // text, so parse_image must accept the file by how it begins and leave decoding to the engine.
    const std::string bytes = std::string("\xFF\xD8\xFF\xE0", 4) + "发票的其余字节";
    const std::filesystem::path file = write("发票_2.jpg", bytes);
    FakeEngine engine(consulting_invoice());
    const InvoiceRecord r = parse_image(engine, file);
    EXPECT_EQ(engine.reads, 1);
    EXPECT_EQ(engine.seen, file);
    // Converting each char to an unsigned byte gives the same value whether char is signed or not,
    // so bytes above 127 compare correctly.
    EXPECT_EQ(engine.seen_bytes, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(r.file, "发票_2.jpg");
    EXPECT_TRUE(r.ok);
}

struct UnreadableCase {
    const char* name;
    const char* file;
    std::optional<std::string> bytes;  ///< absent: no file at all
    // A fragment looked for inside the reason; the text around it may vary, apart from the prefix
    // that is tested separately.
    const char* why;
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

// ParseImageFileTest already derives from ::testing::Test, so only the parameter interface is
// added. TestWithParam would bring in a second Test base and make its members ambiguous.
class ParseImageUnreadableTest : public ParseImageFileTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(ParseImageUnreadableTest, IsARecordWithTheReasonAndNoEngineCall) {
    const UnreadableCase& c = GetParam();
    // The path of the missing file still lies in the folder made by SetUp, so it is the file that
    // is missing and not its folder.
    const std::filesystem::path file = c.bytes ? write(c.file, *c.bytes) : dir_ / tessavel::path_from_utf8(c.file);
    FakeEngine engine(consulting_invoice());
    const InvoiceRecord r = parse_image(engine, file);
    // The engine would have answered with a good invoice. A count of 0 together with an empty
    // number shows that the page was given up before recognition.
    EXPECT_EQ(engine.reads, 0);
    EXPECT_EQ(r.file, c.file);
    EXPECT_TRUE(r.reason.starts_with("OCR 失败: ")) << r.reason;
    EXPECT_NE(r.reason.find(c.why), std::string::npos) << r.reason;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.invoice_no, "");
}

INSTANTIATE_TEST_SUITE_P(Files, ParseImageUnreadableTest, ::testing::ValuesIn(std::vector<UnreadableCase>{
    {"Missing", "发票_1.jpg", std::nullopt, "文件不存在"},
    {"NotAnImage", "说明.jpg", "发票号码：这不是图片", "不是可识别的图片格式"},
}), ::testing::PrintToStringParamName());

// The error takes precedence over the answer, and an error with an empty message is not the same
// as no error.
struct EarlyEndCase {
    const char* name;
    std::optional<std::vector<Detection>> answer;
    std::optional<std::string> error;
    std::string reason;
};
void PrintTo(const EarlyEndCase& c, std::ostream* os) { *os << c.name; }

class ParseImageEarlyEndTest : public ::testing::TestWithParam<EarlyEndCase> {};

TEST_P(ParseImageEarlyEndTest, KeepsEveryFieldButReasonInitial) {
    FakeEngine engine = GetParam().error ? FakeEngine::failing(*GetParam().error) : FakeEngine(GetParam().answer);
    const InvoiceRecord r = parse_page(engine, PAGE);
    expect_initial_fields(r);
    EXPECT_EQ(r.reason, GetParam().reason);
}

// An absent answer, an empty one and a box without corner points all end in the same reason. The
// last has readable text with an invoice number in it, but no position, so it counts as nothing
// found.
INSTANTIATE_TEST_SUITE_P(Cases, ParseImageEarlyEndTest, ::testing::ValuesIn(std::vector<EarlyEndCase>{
    {"EngineFailure", std::nullopt, "无法读取图像", "OCR 失败: 无法读取图像"},
    {"EngineFailureEmptyMessage", std::nullopt, "", "OCR 失败: "},
    {"AbsentAnswer", std::nullopt, std::nullopt, "未检出文字"},
    {"EmptyAnswer", std::vector<Detection>{}, std::nullopt, "未检出文字"},
    {"OnlyBoxesWithoutPoints", std::vector<Detection>{{{}, "发票号码：12345678", 1}}, std::nullopt, "未检出文字"},
}), ::testing::PrintToStringParamName());

// Drops the boxes whose text contains one of the given words.
std::vector<Detection> without(std::vector<Detection> page, std::initializer_list<std::string> words) {
    // Words match anywhere in a box, so one word may remove several: "名称：" takes both parties, but
    // not the heading "项目名称", which has no colon. The page is a copy, and the caller's boxes stay
    // as they were.
    std::erase_if(page, [&](const Detection& d) {
        for (const std::string& w : words)
            if (d.text.find(w) != std::string::npos) return true;
        return false;
    });
    return page;
}

TEST(ParseImageTest, MissingNumberKeepsEveryOtherField) {
    // The missing number makes the page not ok but does not stop the parsing: date, party, total
    // and item are still filled in.
    FakeEngine engine(without(consulting_invoice(), {"发票号码"}));
    const InvoiceRecord r = parse_page(engine, PAGE);
    EXPECT_EQ(r.reason, "未识别出发票号码");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.date, "2024-05-06");
    EXPECT_EQ(r.buyer, "甲公司");
    EXPECT_EQ(r.total, 1060);
    EXPECT_EQ(r.items.size(), 1u);
}

TEST(ParseImageTest, TotalIsTestedBeforeItems) {
    // This page lacks both the total and the items, and only one reason is given, so the expected
    // text fixes which of the two is tested first.
    FakeEngine engine(std::vector<Detection>{box("发票号码：24312000000012345678", 1500, 80)});
    const InvoiceRecord r = parse_page(engine, PAGE);
    EXPECT_EQ(r.reason, "未识别出价税合计");
    EXPECT_EQ(r.invoice_no, "24312000000012345678");
    EXPECT_FALSE(r.ok);
}

TEST(ParseImageTest, NumberAndTotalWithoutItems) {
    // The item row is still on the page; without the name heading there is no table to read it
    // from. The total does not depend on the table and survives.
    FakeEngine engine(without(consulting_invoice(), {"项目名称"}));
    const InvoiceRecord r = parse_page(engine, PAGE);
    EXPECT_EQ(r.reason, "未识别出明细项目");
    EXPECT_EQ(r.total, 1060);
    EXPECT_FALSE(r.ok);
}

TEST(ParseImageTest, ZeroTotalCountsAsFound) {
    // The total box is replaced and not doubled, so ¥0.00 is the only candidate. The total is
    // optional, which keeps a printed zero apart from a total that was not found.
    auto page = without(consulting_invoice(), {"小写"});
    page.push_back(box("（小写）¥0.00", 1300, 650));
    FakeEngine engine(page);
    const InvoiceRecord r = parse_page(engine, PAGE);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.reason, "");
    EXPECT_EQ(r.total, 0.0);
}

// A digit run too long for a double converts to infinity; such a page must not count as
// recognised, or its record would carry a value no workbook can hold.
TEST(ParseImageTest, InfiniteAmountsAreNotRecognised) {
    // The largest double has 309 digits, so 400 nines overflow. The total and a line amount are
    // tried separately, because each must be rejected with the reason for its own field.
    const std::string huge(400, '9');
    {
        auto page = without(consulting_invoice(), {"小写"});
        page.push_back(box("（小写）¥" + huge, 1300, 650));
        FakeEngine engine(page);
        const InvoiceRecord r = parse_page(engine, PAGE);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, "未识别出价税合计");
    }
    {
        // The word matches only the line amount, since the total is printed as ¥1,060.00. The
        // total therefore stays valid and the reason is about the items.
        auto page = without(consulting_invoice(), {"1000.00"});
        page.push_back(box(huge, 1100, 470));
        FakeEngine engine(page);
        const InvoiceRecord r = parse_page(engine, PAGE);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, "未识别出明细项目");
    }
}

TEST(ParseImageTest, NoDateNoPartiesStillRecognised) {
    // Date and parties are not needed for ok; they stay empty without a remark in the reason.
    FakeEngine engine(without(consulting_invoice(), {"开票日期", "名称："}));
    const InvoiceRecord r = parse_page(engine, PAGE);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.date, "");
    EXPECT_EQ(r.buyer, "");
    EXPECT_EQ(r.seller, "");
}

// Whole pages as the detector returns them on two common layouts, to check the record a person
// reading the page would write down.
std::vector<Detection> boxes(const std::vector<std::tuple<std::string, double, double>>& rows) {
    // The rows keep their order, so a page can hand its boxes over in the order a detector might
    // return them.
    std::vector<Detection> page;
    for (const auto& [text, cx, cy] : rows) page.push_back(box(text, cx, cy));
    return page;
}

// What a person reading the page writes down.
struct Written {
    std::string invoice_no, date, buyer, seller;
    double total;
    // Only name, quantity and amount of these items are compared; the other columns are checked
    // through Details.
    std::vector<LineItem> items;
};

// The reason must be empty, so this does not suit a page whose engine left a note. It is checked
// first because it says what went wrong when the rest fails.
void expect_recognised(const InvoiceRecord& r, const Written& w) {
    EXPECT_EQ(r.reason, "");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.invoice_no, w.invoice_no);
    EXPECT_EQ(r.date, w.date);
    EXPECT_EQ(r.buyer, w.buyer);
    EXPECT_EQ(r.seller, w.seller);
    EXPECT_EQ(r.total, w.total);
    // The loop indexes both vectors, so a different count has to end the function here. ASSERT
    // leaves this helper only, and the calling test goes on.
    ASSERT_EQ(r.items.size(), w.items.size());
    for (std::size_t i = 0; i < w.items.size(); ++i) {
        EXPECT_EQ(r.items[i].name, w.items[i].name) << i;
        EXPECT_EQ(r.items[i].qty, w.items[i].qty) << i;
        EXPECT_EQ(r.items[i].amount, w.items[i].amount) << i;
    }
}

// Fully electronic invoice: the two "名称：" rows side by side half a pixel apart, each name in
// its own box, a wrapped item name, "合　　计" returned as two boxes.
std::vector<Detection> fully_electronic_page() {
    // The seller's label at 220 is slightly higher than the buyer's at 220.5, so sorting by height
    // alone would swap the parties. "服务费" at 478 has no figures and belongs to the line at 450,
    // whose name it completes. The figures agree with one another: 30,000 + 5,000 = 35,000, and
    // with 2,100 tax the total is 37,100.
    return boxes({
        {"电子发票（普通发票）", 800, 60}, {"发票号码：", 1350, 70}, {"24442000000087654321", 1530, 70},
        {"开票日期：", 1350, 110}, {"2024年07月18日", 1510, 110}, {"购买方信息", 60, 260}, {"名称：", 150, 220.5},
        {"深圳某某电子商务有限公司", 400, 221}, {"销售方信息", 860, 260}, {"名称：", 950, 220},
        {"广州某某信息技术有限公司", 1200, 220}, {"统一社会信用代码/纳税人识别号：", 250, 290},
        {"91440300MA5F8HJK33", 560, 290}, {"统一社会信用代码/纳税人识别号：", 1050, 290}, {"91440101MA59LMNP03", 1360, 290},
        {"项目名称", 180, 400}, {"规格型号", 420, 400}, {"单位", 560, 400}, {"数量", 680, 400}, {"单价", 820, 400},
        {"金额", 980, 400}, {"税率/征收率", 1150, 400}, {"税额", 1320, 400},
        {"*信息技术服务*软件开发及运维", 200, 450}, {"1", 680, 450}, {"30,000.00", 820, 450}, {"30,000.00", 980, 450},
        {"6%", 1150, 450}, {"1,800.00", 1320, 450}, {"服务费", 120, 478},
        {"*信息技术服务*技术咨询费", 190, 510}, {"2", 680, 510}, {"2,500.00", 820, 510}, {"5,000.00", 980, 510},
        {"6%", 1150, 510}, {"300.00", 1320, 510},
        {"合", 100, 600}, {"计", 200, 600}, {"¥35,000.00", 980, 600}, {"¥2,100.00", 1320, 600},
        {"价税合计（大写）", 180, 650}, {"叁万柒仟壹佰圆整", 500, 650}, {"（小写）", 1100, 650}, {"¥37,100.00", 1250, 650},
        {"开票人：", 150, 720}, {"陈静", 260, 720}});
}

TEST(ParseImagePageTest, FullyElectronicInvoice) {
    FakeEngine engine(fully_electronic_page());
    expect_recognised(parse_page(engine, PAGE),
                      {"24442000000087654321", "2024-07-18", "深圳某某电子商务有限公司", "广州某某信息技术有限公司", 37100,
                       {{"*信息技术服务*软件开发及运维服务费", "1", 30000}, {"*信息技术服务*技术咨询费", "2", 5000}}});
}

// Older VAT invoice: "No" number, vertical one-character side labels, "名　　称：" apart from the
// name, the older name heading and letter-spaced headings in one box.
std::vector<Detection> older_vat_page(bool labelled_number) {
    // The buyer's block is at the top and the seller's below the table, both at the same x and
    // with the same labels, so height and the vertical side labels tell them apart, not left and
    // right. The "No" number is always present; the flag only adds the labelled one.
    std::vector<Detection> page = boxes({
        {"机器编号：499099775570", 200, 60}, {"增值税普通发票", 900, 60}, {"发　票　联", 900, 100}, {"No 12345678", 1500, 70},
        {"发票代码：", 1450, 110}, {"011002300111", 1650, 110}, {"开票日期：", 1450, 170}, {"2023年11月20日", 1620, 170},
        {"校 验 码：", 1450, 200}, {"61847 20395 88164 52037", 1650, 200}, {"购", 40, 260}, {"买", 40, 290},
        {"方", 40, 320}, {"名　　称：", 150, 250}, {"北京某某贸易有限公司", 400, 252}, {"纳税人识别号：", 160, 280},
        {"91110105MA00QRPT5A", 420, 280}, {"地 址、电 话：", 160, 310}, {"北京市朝阳区某某路88号 010-65123456", 480, 310},
        {"开户行及账号：", 160, 340}, {"中国工商银行北京某某支行 0200001234567890123", 500, 340},
        {"货物或应税劳务、服务名称", 220, 400}, {"规格型号", 520, 400}, {"单位", 640, 400}, {"数　量", 760, 400},
        {"单　价", 900, 400}, {"金　额", 1080, 400}, {"税率", 1240, 400}, {"税　额", 1400, 400},
        {"*纸制品*复印纸", 200, 440}, {"A4 80g", 520, 440}, {"10", 760, 440}, {"100.00", 900, 440}, {"1,000.00", 1080, 440},
        {"13%", 1240, 440}, {"130.00", 1400, 440}, {"*计算机外部设备*硒鼓", 220, 475}, {"HP-88A", 520, 475},
        {"5", 760, 475}, {"200.00", 900, 475}, {"1,000.00", 1080, 475}, {"13%", 1240, 475}, {"130.00", 1400, 475},
        {"合　　计", 200, 560}, {"¥2,000.00", 1080, 560}, {"¥260.00", 1400, 560}, {"价税合计（大写）", 220, 600},
        {"贰仟贰佰陆拾圆整", 600, 600}, {"（小写）", 1200, 600}, {"¥2,260.00", 1350, 600}, {"销", 40, 660},
        {"售", 40, 690}, {"方", 40, 720}, {"名　　称：", 150, 650}, {"上海某某办公设备有限公司", 420, 651},
        {"纳税人识别号：", 160, 680}, {"91310104MA1FUNWX8G", 420, 680}, {"地 址、电 话：", 160, 710},
        {"上海市徐汇区某某路1288号 021-64876543", 480, 710}, {"开户行及账号：", 160, 740},
        {"招商银行上海某某支行 121900123410601", 500, 740}, {"收款人：", 150, 800}, {"李丽", 230, 800},
        {"复核：", 500, 800}, {"张伟", 560, 800}, {"开票人：", 800, 800}, {"王芳", 880, 800}, {"销售方：（章）", 1300, 800}});
    if (labelled_number) {
        // Index 6 is the date label, so the pair goes in after the invoice code and before the
        // date, as its height of 140 suggests. begin() is called again for the second insertion
        // because the first may have invalidated iterators.
        page.insert(page.begin() + 6, box("发票号码：", 1450, 140));
        page.insert(page.begin() + 7, box("12345678", 1620, 140));
    }
    return page;
}

TEST(ParseImagePageTest, OlderVatInvoice) {
    // Both variants must give the same record, so the number has to be found by its label and also
    // from "No 12345678" alone. The trace names the variant that failed.
    for (bool labelled : {true, false}) {
        SCOPED_TRACE(labelled ? "with 发票号码" : "number as No only");
        FakeEngine engine(older_vat_page(labelled));
        expect_recognised(parse_page(engine, PAGE),
                          {"12345678", "2023-11-20", "北京某某贸易有限公司", "上海某某办公设备有限公司", 2260,
                           {{"*纸制品*复印纸", "10", 1000}, {"*计算机外部设备*硒鼓", "5", 1000}}});
    }
}

// The fields a person copies into the workbook beside the six: type, codes, tax numbers, the
// totals row, and each line's model, unit, unit price, rate and tax.
struct Details {
    std::string type, code, check_code, buyer_tax_id, seller_tax_id;
    // Absent means that the page prints no such figure, which is not the same as a printed zero.
    std::optional<double> amount_sum, tax_sum;
    struct Line {
        std::string model, unit;
        std::optional<double> unit_price, rate, tax;
    };
    // One entry for each item in page order. The fields are filled by position in the braces, so a
    // new field in the middle would shift the expected values.
    std::vector<Line> lines;
};

void expect_details(const InvoiceRecord& r, const Details& d) {
    EXPECT_EQ(r.invoice_type, d.type);
    EXPECT_EQ(r.invoice_code, d.code);
    EXPECT_EQ(r.check_code, d.check_code);
    EXPECT_EQ(r.buyer_tax_id, d.buyer_tax_id);
    EXPECT_EQ(r.seller_tax_id, d.seller_tax_id);
    EXPECT_EQ(r.figures.sum_row_amount, d.amount_sum);
    EXPECT_EQ(r.figures.sum_row_tax, d.tax_sum);
    // Stops before the loop when the counts differ, since the items are indexed by the expected
    // count.
    ASSERT_EQ(r.items.size(), d.lines.size());
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.items[i].model, d.lines[i].model);
        EXPECT_EQ(r.items[i].unit, d.lines[i].unit);
        EXPECT_EQ(r.items[i].unit_price, d.lines[i].unit_price);
        EXPECT_EQ(r.items[i].rate, d.lines[i].rate);
        EXPECT_EQ(r.items[i].tax, d.lines[i].tax);
    }
}

TEST(ParseImageDetailsTest, FullyElectronicInvoice) {
    // This layout prints neither invoice code nor check code, so both stay empty. The model and
    // unit headings exist without values under them, and must not draw in text from neighbouring
    // columns.
    FakeEngine engine(fully_electronic_page());
    expect_details(parse_page(engine, PAGE),
                   {"电子发票（普通发票）", "", "", "91440300MA5F8HJK33", "91440101MA59LMNP03", 35000, 2100,
                    {{"", "", 30000, 0.06, 1800}, {"", "", 2500, 0.06, 300}}});
}

TEST(ParseImageDetailsTest, OlderVatInvoice) {
    // The check code is printed in four groups and expected as one run. The totals row gives 2,000
    // and 260, which together make the 2,260 of the other test.
    FakeEngine engine(older_vat_page(true));
    expect_details(parse_page(engine, PAGE),
                   {"增值税普通发票", "011002300111", "61847203958816452037", "91110105MA00QRPT5A", "91310104MA1FUNWX8G",
                    2000, 260, {{"A4 80g", "", 100, 0.13, 130}, {"HP-88A", "", 200, 0.13, 130}}});
}

// Itemised medical receipt: 票据号码, the payer as buyer, a subtitle "收费项目明细" above the
// table, the payee beside the seal as seller.
std::vector<Detection> medical_receipt_page() {
    // The lines add up to the total, 128.50 + 150.00 + 80.00 = 358.50. On the last line unit price
    // and amount differ, 2 × 40.00, so an exchange of the two columns would show there. "备注"
    // occurs as a column heading and again below the table.
    return boxes({
        {"医疗门诊收费票据（电子）", 800, 60}, {"收费项目明细", 800, 100}, {"票据代码：33010124", 250, 160},
        {"票据号码：0012345678", 1300, 160}, {"交款人统一社会信用代码：", 250, 200}, {"校验码：a3f9c2", 1300, 200},
        {"交款人：张三", 250, 240}, {"开票日期：2024-03-15", 1300, 240}, {"项目编码", 150, 320}, {"项目名称", 400, 320},
        {"单位", 600, 320}, {"数量", 720, 320}, {"单价", 880, 320}, {"金额（元）", 1060, 320}, {"备注", 1300, 320},
        {"250101001", 150, 370}, {"西药费", 400, 370}, {"1", 720, 370}, {"128.50", 880, 370}, {"128.50", 1060, 370},
        {"250101002", 150, 410}, {"检查费", 400, 410}, {"1", 720, 410}, {"150.00", 880, 410}, {"150.00", 1060, 410},
        {"250101003", 150, 450}, {"治疗费", 400, 450}, {"2", 720, 450}, {"40.00", 880, 450}, {"80.00", 1060, 450},
        {"合计", 150, 520}, {"358.50", 1060, 520}, {"金额合计（大写）叁佰伍拾捌元伍角", 400, 570},
        {"（小写）¥358.50", 1200, 570}, {"备注", 150, 620}, {"收款单位（章）：某某市第一人民医院", 300, 680},
        {"复核人：周敏", 900, 680}, {"收款人：李娜", 1300, 680}});
}

TEST(ParseImagePageTest, MedicalFeeReceipt) {
    FakeEngine engine(medical_receipt_page());
    expect_recognised(parse_page(engine, PAGE), {"0012345678", "2024-03-15", "张三", "某某市第一人民医院", 358.5,
                                                   {{"西药费", "1", 128.5}, {"检查费", "1", 150}, {"治疗费", "2", 80}}});
}

// A receipt prints its 票据代码 and a short 校验码 of its own, which are no invoice code and check
// code, and no tax; its payer has no tax number.
TEST(ParseImageDetailsTest, MedicalFeeReceipt) {
    FakeEngine engine(medical_receipt_page());
    expect_details(parse_page(engine, PAGE),
                   {"医疗收费票据", "", "", "", "", 358.5, std::nullopt,
                    {{"", "", 128.5, std::nullopt, std::nullopt},
                     {"", "", 150, std::nullopt, std::nullopt},
                     {"", "", 40, std::nullopt, std::nullopt}}});
}

// The run recognises on a worker thread; nothing of the rules may be shared between calls.
TEST(ParseImageTest, ConcurrentCallsGiveTheSameRecord) {
    std::vector<std::thread> threads;
    std::atomic<int> mismatches = 0;
    // Each thread has an engine of its own, because the fake writes its counters without a lock.
    // What the threads share is the parser and the constant PAGE.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            FakeEngine engine(older_vat_page(false));
            for (int i = 0; i < 50; ++i) {
                const InvoiceRecord r = parse_page(engine, PAGE);
                // Mismatches are counted and not asserted here, so that the threads touch only an
                // atomic and a wrong rule is reported once instead of up to 200 times.
                if (!r.ok || r.invoice_no != "12345678" || r.items.size() != 2) ++mismatches;
            }
        });
    }
    // The threads hold a reference to mismatches, so all must end before it is read and before it
    // goes out of scope. Destroying a thread that is still joinable would terminate the program.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
