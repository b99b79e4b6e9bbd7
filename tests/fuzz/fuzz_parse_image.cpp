// The recognition rules on arbitrary engine output: any number of boxes with any points (NaN,
// infinities and boxes without points included) and texts made of the rules' own keywords,
// digits of both widths, whitespace of every kind and any other code point. An input that
// begins with "L\n" is instead a page written as lines of "cx cy text" (strtod numbers, so
// "nan" and "1e400" too), which lets real pages serve as seeds. parse_page must always return
// a record that keeps its invariants, and a recognised record must go into the workbook: one
// strange page may not cost the user the whole summary.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/check_records.h"
#include "common/error.h"
#include "common/utf8_text.h"
#include "excel_out/export_excel.h"
#include "parser/invoice_record.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/page_engine.h"

namespace fz = tessavel::fuzz;
namespace ocr = tessavel::ocr;

namespace {

// Labels and marks the finders look for, so that inputs reach past the first test.
constexpr std::array<const char*, 40> WORDS = {
    "发票号码", "票据号码", "号码", "No", "开票日期", "日期", "年", "月", "日", "-", "/", "购买方", "销售方",
    "名称", "交款人", "收款单位", "价税合计", "合计", "（小写）", "(小写)", "小写", "大写", "￥", "¥", "：", ":",
    "项目名称", "货物或应税劳务、服务名称", "金额", "数量", "单价", "税额", "*", "（", "）", "(", ")", ".", ",", "?"};

constexpr std::array<double, 9> ODD_NUMBERS = {std::numeric_limits<double>::quiet_NaN(),
                                               std::numeric_limits<double>::infinity(),
                                               -std::numeric_limits<double>::infinity(),
                                               0.0,
                                               -0.0,
                                               std::numeric_limits<double>::max(),
                                               std::numeric_limits<double>::lowest(),
                                               std::numeric_limits<double>::denorm_min(),
                                               1e15};

std::string _text(FuzzedDataProvider& in) {
    std::string text;
    const int pieces = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < pieces; ++i) {
        switch (in.ConsumeIntegralInRange(0, 5)) {
            case 0: text += WORDS[in.ConsumeIntegralInRange<std::size_t>(0, WORDS.size() - 1)]; break;
            case 1: text += std::to_string(in.ConsumeIntegral<std::uint64_t>()); break;
            case 2: tessavel::append_utf8(text, U'０' + in.ConsumeIntegralInRange(0, 9)); break;  // full-width digit
            case 3: {
                constexpr std::array<char32_t, 6> SPACES = {U' ', U'\t', U'\u3000', U'\u00A0', U'\n', U'\u2028'};
                tessavel::append_utf8(text, SPACES[in.ConsumeIntegralInRange<std::size_t>(0, SPACES.size() - 1)]);
                break;
            }
            case 4: {
                tessavel::append_utf8(text, in.ConsumeIntegralInRange<char32_t>(1, 0x10FFFF));
                break;
            }
            default: text += std::string(in.ConsumeIntegralInRange(1, 400), '9'); break;  // past a double
        }
    }
    return text;
}

double _coordinate(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: return ODD_NUMBERS[in.ConsumeIntegralInRange<std::size_t>(0, ODD_NUMBERS.size() - 1)];
        case 1: return in.ConsumeFloatingPoint<double>();
        default: return in.ConsumeFloatingPointInRange(-100.0, 2500.0);
    }
}

// Answers with what the fuzzer chose: an error, no answer, or detections from either source.
class ScriptedEngine : public ocr::OcrEngine {
public:
    explicit ScriptedEngine(FuzzedDataProvider& in) : in_(in) {}

    ocr::Reading read(const ocr::PageImage&) override {
        switch (in_.ConsumeIntegralInRange(0, 15)) {
            case 0: throw tessavel::OcrError(_text(in_));
            case 1: return {};
            default: break;
        }
        std::vector<ocr::Detection> detections(in_.ConsumeIntegralInRange<std::size_t>(0, 48));
        for (ocr::Detection& d : detections) {
            d.box.resize(in_.ConsumeIntegralInRange(0, 100) == 0 ? 0 : in_.ConsumeIntegralInRange(1, 6));
            for (ocr::Point& p : d.box) p = {_coordinate(in_), _coordinate(in_)};
            d.text = _text(in_);
            d.score = in_.ConsumeProbability<double>();
        }
        // Chosen last, so that a seed's bytes give the same boxes whatever follows them.
        const ocr::ReadSource source = in_.ConsumeBool() ? ocr::ReadSource::text_layer : ocr::ReadSource::ocr;
        return {std::move(detections), source, {}};
    }

private:
    FuzzedDataProvider& in_;
};

void _check(const tessavel::parser::InvoiceRecord& r) {
    fz::require(r.file == "page.jpg", "file is not the bare name");
    fz::require(r.ok == r.reason.empty(), "ok and reason disagree");
    if (r.ok) {
        fz::require(!r.invoice_no.empty() && r.total.has_value() && !r.items.empty(), "recognised without its fields");
    }
    for (const std::string* text : {&r.invoice_no, &r.date, &r.buyer, &r.seller, &r.reason}) {
        fz::require(tessavel::testing::is_valid_utf8(*text), "a field is not valid UTF-8");
    }
    for (const auto& item : r.items) {
        fz::require(tessavel::testing::is_valid_utf8(item.name) && tessavel::testing::is_valid_utf8(item.qty),
                    "an item is not valid UTF-8");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fz::ScratchFolder folder("records");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    FuzzedDataProvider in(data, size);
    ScriptedEngine scripted(in);
    tessavel::testing::PageEngine page(std::string(input.substr(input.starts_with("L\n") ? 2 : 0)));
    ocr::OcrEngine& engine = input.starts_with("L\n") ? static_cast<ocr::OcrEngine&>(page) : scripted;
    const tessavel::parser::InvoiceRecord record = tessavel::parser::parse_page(engine, {folder.path() / "page.jpg", {}});
    _check(record);
    if (record.ok) {
        try {
            tessavel::excel_out::export_excel(
                {record}, tessavel::checks::check_records({record}, {2024, 6, 1}), folder.path() / "Tessavel.xlsx");
        } catch (const tessavel::Error& e) {
            fz::require(false, std::string("a recognised record cannot be written: ") + e.what());
        }
    }
    return 0;
}
