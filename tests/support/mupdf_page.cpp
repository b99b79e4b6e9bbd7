/*
 * Opens one page in a MuPDF context of its own, whose allocator can be told to fail. The
 * constructor builds context, stream, document and page in that order, and one release function
 * undoes whatever part of it was reached. MuPDF reports errors by longjmp, so its calls sit in
 * fz_try blocks that only set a flag, and the C++ exception is thrown after the block has ended.
 */
#include "tests/support/mupdf_page.h"

#include <cstdlib>
#include <stdexcept>

#include "prepare/mupdf/cjk_fonts.h"

namespace tessavel::testing {

namespace {

bool _failing(void* user) { return *static_cast<const bool*>(user); }

// `user` points at the page's fail_allocations_ flag, read on every call, so a change takes effect
// at once.
void* _malloc(void* user, std::size_t size) { return _failing(user) ? nullptr : std::malloc(size); }

void* _realloc(void* user, void* old, std::size_t size) { return _failing(user) ? nullptr : std::realloc(old, size); }

// Ignores the flag, so that memory can be released while allocations fail.
void _free(void*, void* p) { std::free(p); }

}  // namespace

MupdfPage::MupdfPage(std::string bytes, const std::string& path, int index) : bytes_(std::move(bytes)) {
    // The context keeps the address of a member, which is one reason the object must not be
    // copied.
    alloc_ = {&fail_allocations_, _malloc, _realloc, _free};
    ctx_ = fz_new_context(&alloc_, nullptr, FZ_STORE_DEFAULT);
    if (!ctx_) throw std::runtime_error("no MuPDF context");
    fz_set_warning_callback(
        ctx_, [](void*, const char*) {}, nullptr);
    fz_set_error_callback(
        ctx_, [](void*, const char*) {}, nullptr);
    // Chinese text without an embedded font is drawn as the product's contexts draw it.
    prepare::use_system_cjk_fonts(ctx_);
    const char* file = path.c_str();
    bool failed = false;
    fz_try(ctx_) {
        fz_register_document_handlers(ctx_);
        if (bytes_.empty()) {
            doc_ = fz_open_document(ctx_, file);
        } else {
            // MuPDF reads straight from bytes_ without copying it, so bytes_ must outlive the
            // stream.
            stream_ = fz_open_memory(ctx_, reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size());
            doc_ = fz_open_document_with_stream(ctx_, "application/pdf", stream_);
        }
        page_ = fz_load_page(ctx_, doc_, index);
    }
    fz_catch(ctx_) { failed = true; }
    if (failed) {
        // The message lives in the context and must be copied before the release. The release is
        // called by hand because a throwing constructor does not run the destructor.
        const std::string message = fz_caught_message(ctx_);
        _release();
        throw std::runtime_error(message);
    }
}

MupdfPage::~MupdfPage() { _release(); }

void MupdfPage::_release() noexcept {
    if (!ctx_) return;
    // Dropping null does nothing, so a half-built page is handled too. The context goes last, as
    // the other drops need it.
    fz_drop_pixmap(ctx_, pixmap_);
    fz_drop_page(ctx_, page_);
    fz_drop_document(ctx_, doc_);
    fz_drop_stream(ctx_, stream_);
    fz_drop_context(ctx_);
    ctx_ = nullptr;
}

textlayer::RasterView MupdfPage::render(float scale) {
    // Ends the view returned by the previous call, whose samples lie in this pixmap. The pointer
    // is cleared so that a failed render does not lead to a second drop.
    fz_drop_pixmap(ctx_, pixmap_);
    pixmap_ = nullptr;
    bool failed = false;
    // Scale 1 is one pixel per point, so 2 turns 595 x 842 points into 1190 x 1684 pixels. The
    // final 0 asks for no alpha channel.
    fz_try(ctx_) { pixmap_ = fz_new_pixmap_from_page(ctx_, page_, fz_scale(scale, scale), fz_device_rgb(ctx_), 0); }
    fz_catch(ctx_) { failed = true; }
    if (failed) throw std::runtime_error(fz_caught_message(ctx_));
    return {fz_pixmap_samples(ctx_, pixmap_), fz_pixmap_width(ctx_, pixmap_), fz_pixmap_height(ctx_, pixmap_),
            static_cast<int>(fz_pixmap_stride(ctx_, pixmap_)), fz_pixmap_components(ctx_, pixmap_)};
}

}  // namespace tessavel::testing
