// Time of parse_image's rule work on one page of 200 text lines shaped like a real invoice:
// header, two parties side by side, an item table of 40 rows, totals. The engine is a fake
// that answers at once, so the figure is the finders alone.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "parser/invoice_record.h"

namespace {

using tessavel::ocr::Detection;

// Builds an upright box from its centre, 24 high, with corners clockwise from the top left. A box
// at (80, 220) with half width 12 spans x 68 to 92 and y 208 to 232.
Detection box(std::string text, double cx, double cy, double half_width = 60) {
    return {{{cx - half_width, cy - 12}, {cx + half_width, cy - 12}, {cx + half_width, cy + 12}, {cx - half_width, cy + 12}},
            std::move(text), 0.98};
}

// letter_spaced: headings and the totals word printed with wide spacing, one box per character,
// as the detector returns them on fully electronic invoices; else each word in one box.
std::vector<Detection> invoice_page(bool letter_spaced) {
    // The two party titles run down the page, one character per box and 30 apart, with the buyer's
    // on the left and the seller's from x 1020.
    std::vector<Detection> page = {
        box("电子发票（增值税专用发票）", 1000, 60, 300), box("发票号码：24312000000012345678", 1650, 70, 250),
        box("开票日期：2024年05月06日", 1650, 110, 220),  box("购", 80, 220, 12),
        box("买", 80, 250, 12),                            box("方", 80, 280, 12),
        box("信", 80, 310, 12),                            box("息", 80, 340, 12),
        box("名称：北京某某科技有限公司", 420, 240, 250), box("统一社会信用代码/纳税人识别号：91110108MA01ABCD2X", 460, 300, 300),
        box("销", 1020, 220, 12),                          box("售", 1020, 250, 12),
        box("方", 1020, 280, 12),                          box("信", 1020, 310, 12),
        box("息", 1020, 340, 12),                          box("名称：上海某某信息服务有限公司", 1360, 240.5, 260),
        box("统一社会信用代码/纳税人识别号：91310115MA1K4XYZ3Q", 1400, 300, 300), box("项目名称", 200, 420),
        box("规格型号", 520, 420),                         box("单位", 680, 420, 30),
        box("税率/征收率", 1420, 420, 70)};
    // Both forms keep the same column centres: "数" at 800 and "量" at 840 lie around the 820 of the
    // single box, and the quantity cells below are centred there too.
    const std::vector<Detection> headings =
        letter_spaced ? std::vector<Detection>{box("数", 800, 420, 12), box("量", 840, 420, 12), box("单", 960, 420, 12),
                                               box("价", 1000, 420, 12), box("金", 1160, 420, 12), box("额", 1200, 420, 12),
                                               box("税", 1640, 420, 12), box("额", 1680, 420, 12)}
                      : std::vector<Detection>{box("数量", 820, 420, 30), box("单价", 980, 420, 30),
                                               box("金额", 1180, 420, 30), box("税额", 1660, 420, 30)};
    page.insert(page.end(), headings.begin(), headings.end());
    // Rows are 40 apart, from 470 to 2030, so y is 2070 after the loop and the totals are placed
    // relative to that.
    double y = 470;
    for (int i = 0; i < 40; ++i, y += 40) {
        const std::string n = std::to_string(i + 1);
        page.push_back(box("*信息技术服务*软件开发服务第" + n + "期", 230, y, 180));
        page.push_back(box(std::to_string(2 + i % 5), 820, y, 20));
        // The amounts run from 100 to 139 and add up to the 4780.00 printed in the totals.
        page.push_back(box(std::to_string(100 + i) + ".00", 1180, y, 50));
        // Integer division drops the fraction: 6 for the first row, and 8 for the last, from 834 /
        // 100.
        page.push_back(box(std::to_string(6 * (100 + i) / 100) + ".00", 1660, y, 40));
    }
    // The tax printed here is 6% of 4780.00, and 4780.00 + 286.80 gives the 5066.80 of the grand
    // total, in words and in figures.
    const std::vector<Detection> totals = {
        box("¥4780.00", 1180, y + 20, 60),
        box("¥286.80", 1660, y + 20, 50), box("价税合计（大写）", 300, y + 70, 150), box("伍仟零陆拾陆圆捌角整", 800, y + 70, 200),
        box("（小写）¥5066.80", 1500, y + 70, 150), box("备注", 80, y + 130, 30), box("开票人：王某", 300, y + 190, 80),
        box("下载次数：1", 1700, y + 190, 80), box("收款人：李某", 800, y + 190, 80), box("复核：张某", 1100, y + 190, 80)};
    page.insert(page.end(), totals.begin(), totals.end());
    // The two characters lie around x 220, where the single box is centred otherwise. The page
    // comes to 201 lines letter-spaced and 196 with whole words.
    if (letter_spaced) {
        page.push_back(box("合", 180, y + 20, 12));
        page.push_back(box("计", 260, y + 20, 12));
    } else {
        page.push_back(box("合  计", 220, y + 20, 50));
    }
    return page;
}

// Ignores the image it is given. The stored page is not moved from, so every repeat parses the
// same lines.
class FixedEngine : public tessavel::ocr::OcrEngine {
public:
    explicit FixedEngine(std::vector<Detection> page) : page_(std::move(page)) {}
    tessavel::ocr::Reading read(const tessavel::ocr::PageImage&) override {
        return {page_, tessavel::ocr::ReadSource::ocr, {}};
    }

private:
    std::vector<Detection> page_;
};

}  // namespace

void run(const char* label, const std::vector<Detection>& page) {
    FixedEngine engine(page);
    const tessavel::ocr::PageImage image{"bench.jpg", {}};
    // An untimed first call: it warms up the code and gives the item count the timed calls are
    // held against. A missing total prints as -1.00.
    const auto first = tessavel::parser::parse_page(engine, image);
    std::printf("%s: %zu text lines; recognised %d, %zu items, total %.2f, buyer %s, seller %s\n", label, page.size(),
                first.ok ? 1 : 0, first.items.size(), first.total.value_or(-1), first.buyer.c_str(), first.seller.c_str());

    constexpr int PAGES = 2000;
    std::vector<double> micros;
    micros.reserve(PAGES);
    for (int i = 0; i < PAGES; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto record = tessavel::parser::parse_page(engine, image);
        // The clock is read before the value is stored and before the record is destroyed, so
        // neither counts.
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (record.items.size() != first.items.size()) std::printf("unstable result\n");
    }
    // Sorting turns positions into percentiles: of 2000 times, the first is the minimum, index
    // 1000 the median and index 1980 the p99.
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (double m : micros) sum += m;
    std::printf("  per page over %d pages: min %.1f us, median %.1f us, mean %.1f us, p99 %.1f us\n", PAGES,
                micros.front(), micros[PAGES / 2], sum / PAGES, micros[PAGES * 99 / 100]);
}

int main() {
    run("one box per word", invoice_page(false));
    run("letter-spaced headings", invoice_page(true));
    return 0;
}
