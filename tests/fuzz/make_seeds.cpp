// Writes the seed corpora of the fuzz targets into the folder given as argument, one
// sub-folder per target (named after it, without "fuzz_"), from real files made by the product
// and the test fixtures: small inputs that reach deep into each reader. The repository's
// sample files are added by scripts/fuzz.sh.

#include <zip.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/utf8_path.h"
#include "excel_out/export_excel.h"
#include "tests/support/member_zip.h"
#include "tests/support/recognised_record.h"
#include "tests/support/test_pdfs.h"

namespace fs = std::filesystem;
namespace tt = tessavel::testing;

namespace {

void _pdf_seeds(const fs::path& dir) {
    fs::create_directories(dir);
    tt::write_pdf(dir / "a4_two_pages.pdf", tt::a4_pages(2));
    tt::write_pdf(dir / "scanned_page.pdf", {{595.28, 841.89, "Scan", tt::make_jpeg_bytes(120, 160), false}});
    tt::write_pdf(dir / "landscape_and_broken.pdf", {{841.89, 595.28, "Wide", {}, false}, {595.28, 841.89, "", {}, true}});
    tt::write_pdf(dir / "narrow_page.pdf", {{60, 300, "N", {}, false}});
}

std::string _zip_part(const fs::path& xlsx, const char* name) {
    int error = 0;
    zip_t* archive = zip_open(tessavel::path_to_utf8(xlsx).c_str(), ZIP_RDONLY, &error);
    std::string bytes;
    if (!archive) return bytes;
    if (zip_file_t* file = zip_fopen(archive, name, 0)) {
        char buf[4096];
        for (zip_int64_t n; (n = zip_fread(file, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
        zip_fclose(file);
    }
    zip_discard(archive);
    return bytes;
}

// A real summary workbook, as the file and as its XML parts in the target's split form.
void _workbook_seeds(const fs::path& dir) {
    fs::create_directories(dir);
    const tessavel::parser::InvoiceRecord a =
        tt::recognised_record({.file = "a_1.jpg",
                               .invoice_no = "24442000000012345678",
                               .date = "2024-05-06",
                               .buyer = "某某科技有限公司",
                               .seller = "办公用品商店",
                               .items = {{"*办公用品*签字笔", "2", 12.5}, {"*纸制品*A4 纸", "1", 30.1}},
                               .total = 42.6});
    tessavel::parser::InvoiceRecord b = a;
    b.file = "b.jpg";
    b.items.clear();
    b.total = 0.1 + 0.2;
    tessavel::excel_out::export_excel({a, b}, {}, dir / "summary.xlsx");

    const std::array<const char*, 6> parts = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                              "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
                                              "xl/sharedStrings.xml", "xl/styles.xml"};
    std::string split;
    for (const char* part : parts) {
        if (!split.empty()) split += "\n--part--\n";
        split += _zip_part(dir / "summary.xlsx", part);
    }
    tt::write_bytes(dir / "summary_parts.txt", split);
}

// Small pictures in every format the image rule admits, with grey, alpha and 16-bit samples.
void _image_seeds(const fs::path& dir) {
    fs::create_directories(dir);
    cv::Mat page(60, 80, CV_8UC3, cv::Scalar(245, 245, 245));
    cv::putText(page, "No 0123", {4, 36}, cv::FONT_HERSHEY_SIMPLEX, 0.6, {20, 20, 20}, 2);
    cv::Mat grey, alpha, deep;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(page, alpha, cv::COLOR_BGR2BGRA);
    grey.convertTo(deep, CV_16U, 257);
    const std::vector<std::pair<std::string, cv::Mat>> images = {
        {"page.jpg", page}, {"grey.png", grey}, {"alpha.png", alpha}, {"deep.png", deep},
        {"page.bmp", page}, {"page.tif", page}, {"page.webp", page}};
    for (const auto& [name, image] : images) {
        std::vector<unsigned char> bytes;
        if (cv::imencode(fs::path(name).extension().string(), image, bytes)) {
            tt::write_bytes(dir / name, std::string(bytes.begin(), bytes.end()));
        }
    }
}

// Pages in the parse_image target's text form: a VAT e-invoice and a receipt, each recognised.
void _page_seeds(const fs::path& dir) {
    fs::create_directories(dir);
    tt::write_bytes(dir / "e_invoice.txt",
                    "L\n1500 80 发票号码：24312000000012345678\n1500 120 开票日期：2024年05月06日\n"
                    "400 300 名称：甲公司\n1200 300 名称：乙公司\n200 420 项目名称\n1100 420 金额\n"
                    "200 470 *信息技术服务*咨询费\n1100 470 1000.00\n200 520 *办公用品*签字笔\n"
                    "900 520 2\n1100 520 60.00\n200 600 合计\n1300 650 （小写）¥1,060.00\n");
    tt::write_bytes(dir / "receipt.txt",
                    "L\n800 60 票据号码：0012345678\n800 100 开票日期：2024-05-06\n300 200 交款人：张三\n"
                    "900 200 收款单位：某某医院\n200 300 项目名称\n600 300 数量\n1000 300 金额\n"
                    "200 350 西药费\n600 350 1\n1000 350 12.50\n200 400 检查费\n600 400 １\n"
                    "1000 400 1,030.10\n200 500 合计（大写）壹仟零肆拾贰元陆角\n1000 500 ￥1042.60\n");
}

// Zips for the zip target: a download of every kind, stored so its bytes mutate into damaged
// members, and one of hostile names, deflated.
void _zip_seeds(const fs::path& dir) {
    fs::create_directories(dir);
    tt::write_member_zip(dir / "download.zip", {{"a.pdf", tt::make_pdf_bytes(tt::a4_pages(1)), true},
                                                {"b.jpg", tt::make_jpeg_bytes(32, 24), true},
                                                {"\xb7\xa2\xc6\xb1.xml", "<EInvoice/>", true, true},
                                                {"inner.zip", "PK\x05\x06", true}});
    tt::write_member_zip(dir / "hostile_names.zip", {{"../../x.jpg", tt::make_jpeg_bytes(8, 8)},
                                                     {"C:\\CON.jpg. ", tt::make_jpeg_bytes(8, 8)},
                                                     {"a/X.JPG", tt::make_jpeg_bytes(8, 8)},
                                                     {"A\\x.jpg", tt::make_jpeg_bytes(8, 8)},
                                                     {"link.pdf", "/etc/passwd", true, false, "", 0120777}});
}

}  // namespace

// Page contents for the OFD target: the sample OFD's page, and one with every kind of object.
void _ofd_seeds(const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path sample = fs::path(TESSAVEL_SAMPLES_DIR) / tessavel::path_from_utf8("ofd/电子发票_办公用品_OFD版.ofd");
    tt::write_bytes(dir / "sample_page.xml", _zip_part(sample, "Doc_0/Pages/Page_0/Content.xml"));
    tt::write_bytes(dir / "every_object.xml",
                    "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Template TemplateID=\"5\"/>"
                    "<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area><ofd:Content><ofd:Layer>"
                    "<ofd:TextObject Boundary=\"1 1 90 9\" Font=\"3\" Size=\"4\" CTM=\"1 0 0 1 0 0\">"
                    "<ofd:FillColor Value=\"0 0 0\"/><ofd:TextCode X=\"0\" Y=\"4\" DeltaX=\"g 3 4\">发票1234</ofd:TextCode>"
                    "</ofd:TextObject><ofd:PageBlock><ofd:PathObject Boundary=\"0 0 50 50\" Fill=\"true\">"
                    "<ofd:AbbreviatedData>M 0 0 L 10 0 Q 20 5 10 10 B 5 12 2 12 0 10 A 1 1 0 0 1 0 0 C</ofd:AbbreviatedData>"
                    "</ofd:PathObject><ofd:ImageObject ResourceID=\"4\" Boundary=\"0 0 5 5\" CTM=\"5 0 0 5 0 0\"/>"
                    "</ofd:PageBlock></ofd:Layer></ofd:Content></ofd:Page>");
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    _pdf_seeds(out / "prepare_pdf");
    _workbook_seeds(out / "read_workbook");
    _image_seeds(out / "decode_image");
    _page_seeds(out / "parse_image");
    _ofd_seeds(out / "prepare_ofd");
    _zip_seeds(out / "prepare_zip");
    return 0;
}
