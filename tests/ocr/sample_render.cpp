/*
 * Draws PDF pages to images and reads their characters through MuPDF. Each call opens its own
 * context, document and page, does its work and closes them again, so nothing is shared between
 * calls. MuPDF reports errors by jumping and not by C++ exceptions, so calls that may fail go
 * through one wrapper that translates them. Results are copied into OpenCV and standard containers
 * before the MuPDF objects are dropped.
 */
#include "sample_render.h"

#include <mupdf/fitz.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <opencv2/imgproc.hpp>

#include "common/utf8_path.h"

namespace tessavel::ocr::testing {

namespace {

// One page of one document, open for the length of a call.
class OpenPage {
public:
    OpenPage(const std::filesystem::path& pdf, int page_number) {
        ctx_ = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        if (!ctx_) throw std::runtime_error("no MuPDF context");
        // Keeps MuPDF from printing to stderr; the reason for a failure still reaches the caller
        // through run().
        fz_set_warning_callback(ctx_, [](void*, const char*) {}, nullptr);
        fz_set_error_callback(ctx_, [](void*, const char*) {}, nullptr);
        const std::string file = path_to_utf8(pdf);
        run([&] {
            fz_register_document_handlers(ctx_);
            doc_ = fz_open_document(ctx_, file.c_str());
            // Callers count pages from 1, MuPDF from 0.
            page_ = fz_load_page(ctx_, doc_, page_number - 1);
        });
    }
    // Dropped in reverse order of opening, the context last because the other drops need it.
    ~OpenPage() {
        fz_drop_page(ctx_, page_);
        fz_drop_document(ctx_, doc_);
        fz_drop_context(ctx_);
    }
    // A copy would drop the same handles twice.
    OpenPage(const OpenPage&) = delete;
    OpenPage& operator=(const OpenPage&) = delete;

    fz_context* ctx() const { return ctx_; }
    fz_page* page() const { return page_; }

    // Runs MuPDF calls, turning its error into an exception once out of its try block.
    void run(const std::function<void()>& calls) const {
        bool failed = false;
        // An error jumps straight out of the callback, so callbacks should only assign to
        // variables outside and hold no objects that need a destructor. Throwing inside the block
        // would leave MuPDF's own error stack unbalanced, hence the flag.
        fz_try(ctx_) { calls(); }
        fz_catch(ctx_) { failed = true; }
        if (failed) throw std::runtime_error(fz_caught_message(ctx_));
    }

private:
    fz_context* ctx_ = nullptr;
    fz_document* doc_ = nullptr;
    fz_page* page_ = nullptr;
};

}  // namespace

cv::Mat render_pdf_page(const std::filesystem::path& pdf, int page_number, double dpi) {
    const OpenPage open(pdf, page_number);
    fz_context* ctx = open.ctx();
    const auto zoom = static_cast<float>(dpi / 72);
    fz_pixmap* pixmap = nullptr;
    // The last argument, 0, asks for no alpha channel, which makes MuPDF start from white paper.
    open.run([&] { pixmap = fz_new_pixmap_from_page(ctx, open.page(), fz_scale(zoom, zoom), fz_device_rgb(ctx), 0); });
    // Only a view of the pixmap's memory, using its stride as the row length. The colour
    // conversion writes to a separate image, so the pixmap may be dropped only after it.
    const cv::Mat rgb(fz_pixmap_height(ctx, pixmap), fz_pixmap_width(ctx, pixmap), CV_8UC3,
                      fz_pixmap_samples(ctx, pixmap), static_cast<std::size_t>(fz_pixmap_stride(ctx, pixmap)));
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    fz_drop_pixmap(ctx, pixmap);
    return bgr;
}

std::vector<std::vector<PageChar>> pdf_page_lines(const std::filesystem::path& pdf, int page_number) {
    const OpenPage open(pdf, page_number);
    fz_context* ctx = open.ctx();
    fz_stext_page* text = nullptr;
    fz_stext_options options{};
    options.flags = FZ_STEXT_MEDIABOX_CLIP;
    open.run([&] { text = fz_new_stext_page_from_page(ctx, open.page(), &options); });
    std::vector<std::vector<PageChar>> lines;
    for (const fz_stext_block* block = text->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT) continue;
        for (const fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
            // Added before its characters are read, so a line whose characters are all skipped
            // stays as an empty entry.
            std::vector<PageChar>& chars = lines.emplace_back();
            for (const fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                if (ch->c <= 0) continue;
                // The upright box around the character's quad, so a slanted character gets a box
                // larger than its shape.
                const fz_rect box = fz_rect_from_quad(ch->quad);
                chars.push_back({static_cast<char32_t>(ch->c), box.x0, box.y0, box.x1, box.y1});
            }
        }
    }
    fz_drop_stext_page(ctx, text);
    return lines;
}

}  // namespace tessavel::ocr::testing
