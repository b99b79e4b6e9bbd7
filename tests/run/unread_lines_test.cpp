// The product's engine leaves the lines no field reads unread (the older VAT form's cipher
// lines): on every sample page, and on a photo of each, the record comes out as an engine that
// reads every line gives it, field for field.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "common/input_files.h"
#include "common/utf8_path.h"
#include "image_io.h"
#include "ocr/ppocr_engine.h"
#include "parser/invoice_record.h"
#include "prepare/prepare.h"
#include "run/engine_factory.h"
#include "sample_photos.h"
#include "tests/support/unique_temp.h"

namespace {

using namespace tessavel;
using ocr::testing::PhotoShot;

// Small: rows some 20 px apart. Large: some 50 px apart, the page lying the other way.
const PhotoShot SMALL{110, 2.0, 0.03, true, 0.5, 4, 60, 3};
const PhotoShot LARGE{280, -2.5, 0.035, false, 1.6, 5, 70, 4};

std::string _number(const std::optional<double>& v) {
    std::ostringstream out;
    out.precision(17);
    if (v) out << *v;
    else out << "none";
    return out.str();
}

// Every field a page's record is given by the rules, one line each.
std::vector<std::string> _fields(const parser::InvoiceRecord& r) {
    std::vector<std::string> f = {"invoice_no " + r.invoice_no, "code " + r.invoice_code, "type " + r.invoice_type,
                                  "date " + r.date, "buyer " + r.buyer, "seller " + r.seller,
                                  "buyer_tax_id " + r.buyer_tax_id, "seller_tax_id " + r.seller_tax_id,
                                  "check_code " + r.check_code, "total " + _number(r.total),
                                  std::string("ok ") + (r.ok ? "yes" : "no"), "reason " + r.reason,
                                  "kind " + std::to_string(static_cast<int>(r.kind)),
                                  "figures " + _number(r.figures.total_in_figures),
                                  "words " + _number(r.figures.total_in_words),
                                  "sum_amount " + _number(r.figures.sum_row_amount),
                                  "sum_tax " + _number(r.figures.sum_row_tax), "total_note " + r.figures.total_note,
                                  "qr_note " + r.figures.qr_note, "list_total " + _number(r.goods_list.stated_total)};
    for (const std::string& note : r.figures.reading_notes) f.push_back("reading_note " + note);
    for (const parser::LineItem& i : r.items) {
        f.push_back("item " + i.name + " | " + i.qty + " | " + _number(i.amount) + " | " + _number(i.tax) + " | " +
                    i.model + " | " + i.unit + " | " + _number(i.unit_price) + " | " + _number(i.rate) + " | " +
                    (i.seq ? std::to_string(*i.seq) : "none"));
    }
    if (r.journey) {
        const parser::Journey& j = *r.journey;
        f.push_back("journey " + j.from + " " + j.to + " " + j.service + " " + j.carrier + " " + j.date + " " + j.time +
                    " " + j.seat_class + " " + j.seat + " " + j.passenger + " " + j.passenger_id + " " + j.ticket_no);
    }
    return f;
}

// The real engine, keeping what it last read.
class Keeping final : public ocr::OcrEngine {
public:
    explicit Keeping(std::unique_ptr<ocr::OcrEngine> engine) : engine_(std::move(engine)) {}
    ocr::Reading read(const ocr::PageImage& page) override { return last = engine_->read(page); }
    ocr::Reading last;

private:
    std::unique_ptr<ocr::OcrEngine> engine_;
};

bool _same_box(const ocr::Detection& a, const ocr::Detection& b) {
    if (a.box.size() != b.box.size()) return false;
    for (std::size_t k = 0; k < a.box.size(); ++k) {
        if (a.box[k].x != b.box[k].x || a.box[k].y != b.box[k].y) return false;
    }
    return true;
}

// A long line of digits and marks, as the cipher prints it (+ - * / < >) and the recogniser
// may read it (a "~" for a "<"): no letter, no ideograph.
bool _cipher_text(const std::string& text) {
    const auto mark = [](unsigned char c) { return c > ' ' && c < 0x7f && !std::isalpha(c); };
    return text.size() >= 20 && std::all_of(text.begin(), text.end(), mark) &&
           text.find_first_of("+-*/<>") != std::string::npos;
}

class UnreadLines : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new std::filesystem::path(tessavel::testing::unique_temp_path("tessavel_unread_lines"));
        const std::filesystem::path samples = path_from_utf8(TESSAVEL_SAMPLES_DIR);
        std::filesystem::copy(samples / "invoices", *folder_);
        std::filesystem::copy(samples / "ofd", *folder_);
        const prepare::PrepareResult prepared = prepare::prepare(*folder_, true);
        pages_ = new std::vector<std::filesystem::path>;
        std::error_code ec;
        for (const std::string& name : list_image_names(prepared.work_dir, ec)) {
            pages_->push_back(prepared.work_dir / path_from_utf8(name));
        }
        if (ec) throw std::system_error(ec, "the work folder cannot be listed");
        every_line_ = new Keeping(ocr::create_engine());
        product_ = new Keeping(run::real_engine_factory()());
    }
    static void TearDownTestSuite() {
        delete product_;
        delete every_line_;
        delete pages_;
        std::filesystem::remove_all(*folder_);
        delete folder_;
    }

    // Both engines give the page the same record; the product leaves some of the cipher's lines
    // unread and nothing else. How many it left unread.
    static std::size_t expect_same_record(const std::filesystem::path& image) {
        const parser::InvoiceRecord whole = parser::parse_image(*every_line_, image);
        const parser::InvoiceRecord product = parser::parse_image(*product_, image);
        EXPECT_EQ(_fields(product), _fields(whole));
        EXPECT_TRUE(every_line_->last.unread.empty());
        const std::vector<ocr::Detection> all = every_line_->last.detections.value_or(std::vector<ocr::Detection>{});
        for (const ocr::Detection& unread : product_->last.unread) {
            const auto as_read = std::find_if(all.begin(), all.end(), [&](const ocr::Detection& d) { return _same_box(d, unread); });
            EXPECT_TRUE(as_read != all.end() && _cipher_text(as_read->text))
                << (as_read == all.end() ? std::string("a box not found") : as_read->text);
        }
        return product_->last.unread.size();
    }

    // A photo of the page as a phone takes it.
    static std::filesystem::path photo_of(const std::filesystem::path& image, const PhotoShot& shot) {
        const std::vector<unsigned char> jpeg =
            ocr::testing::make_sample_photo(ocr::testing::read_image(image), 200, shot);
        const std::filesystem::path photo =
            folder_->parent_path() / (folder_->filename().string() + "_" + shot.label() + "_" + image.filename().string());
        std::ofstream(photo, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                     static_cast<std::streamsize>(jpeg.size()));
        photos_.push_back(photo);
        return photo;
    }

    void TearDown() override {
        for (const std::filesystem::path& p : photos_) std::filesystem::remove(p);
        photos_.clear();
    }

    static inline std::filesystem::path* folder_ = nullptr;
    static inline std::vector<std::filesystem::path>* pages_ = nullptr;
    static inline Keeping* every_line_ = nullptr;
    static inline Keeping* product_ = nullptr;
    static inline std::vector<std::filesystem::path> photos_;
};

const std::string OLDER_VAT = "增值税普通发票_旧版.jpg";

TEST_F(UnreadLines, EverySamplePageAndAPhotoOfItGiveTheSameRecord) {
    ASSERT_GE(pages_->size(), 12u);
    std::size_t photos = 0;
    for (const std::filesystem::path& page : *pages_) {
        const std::string name = file_name_utf8(page);
        SCOPED_TRACE(name);
        // The older VAT form's four cipher lines, and nothing on any other page.
        EXPECT_EQ(expect_same_record(page), name == OLDER_VAT ? 4u : 0u);
        if (name == OLDER_VAT) continue;  // its photos are the next test's
        const PhotoShot& shot = photos++ % 2 ? LARGE : SMALL;
        SCOPED_TRACE(shot.label());
        EXPECT_EQ(expect_same_record(photo_of(page, shot)), 0u);
    }
}

TEST_F(UnreadLines, PhotosOfTheOlderVatFormLeaveCipherLinesUnread) {
    const auto page = std::find_if(pages_->begin(), pages_->end(),
                                   [](const std::filesystem::path& p) { return file_name_utf8(p) == OLDER_VAT; });
    ASSERT_NE(page, pages_->end());
    for (const PhotoShot& shot : {SMALL, LARGE}) {
        SCOPED_TRACE(shot.label());
        EXPECT_GE(expect_same_record(photo_of(*page, shot)), 2u);
    }
}

}  // namespace
