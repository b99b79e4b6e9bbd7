#include "prepare/tiff/tiff_document.h"

#include <cstring>
#include <span>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/device_names.h"
#include "common/error.h"
#include "common/file_system.h"
#include "common/input_files.h"
#include "common/system_error_text.h"
#include "common/tiff_pages.h"
#include "common/utf8_path.h"
#include "prepare/mupdf/mupdf_guard.h"

namespace tessavel::prepare {
namespace fs = std::filesystem;

namespace {

// The whole file and its pages, as the directories state them.
struct Tiff {
    std::string bytes;
    std::vector<TiffPage> pages;
};

struct TiffFzDocument {
    fz_document super;
    Tiff* tiff;
};

struct TiffFzPage {
    fz_page super;
    fz_image* image;
    fz_rect bounds;  // the picture at its own resolution, in points
};

std::string _read_whole_file(const fs::path& path) {
    std::error_code ec;
    const auto size = file_size_of(path, ec);
    if (ec) throw DocumentError("无法读取 TIFF 文件：" + system_error_text(ec));
    if (size > MAX_TIFF_FILE_BYTES) {
        throw DocumentError("TIFF 文件过大（超过 " + std::to_string(MAX_TIFF_FILE_BYTES >> 20) + " MB）");
    }
    std::ifstream in(system_path(path), std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        throw DocumentError("无法读取 TIFF 文件");
    }
    return bytes;
}

// Why page `number` (from 1) may not be decoded; empty when it may.
std::string _refusal(const TiffPage& page, int number) {
    const std::string which = "TIFF 第 " + std::to_string(number) + " 页";
    if (page.width <= 0 || page.height <= 0) return which + "已损坏（读不出图片尺寸）";
    // Divided, not multiplied: two stated sides of four billion would overflow.
    if (page.width > MAX_TIFF_PAGE_PIXELS / page.height) {
        return which + "过大：" + std::to_string(page.width) + "×" + std::to_string(page.height) + " 像素，上限 " +
               std::to_string(MAX_TIFF_PAGE_PIXELS / 1'000'000) + " 百万像素";
    }
    return {};
}

// MuPDF calls the functions below from C: no C++ exception may leave them, and a MuPDF error
// is thrown only once every C++ object of the call is gone.

void _drop_document(fz_context*, fz_document* doc) { delete reinterpret_cast<TiffFzDocument*>(doc)->tiff; }

int _count_pages(fz_context*, fz_document* doc, int) {
    return static_cast<int>(reinterpret_cast<TiffFzDocument*>(doc)->tiff->pages.size());
}

fz_rect _bound_page(fz_context*, fz_page* page) { return reinterpret_cast<TiffFzPage*>(page)->bounds; }

// The picture spread over the page, as MuPDF's own image documents draw one.
void _run_page(fz_context* ctx, fz_page* page, fz_device* device, fz_matrix ctm, fz_cookie*) {
    const auto* own = reinterpret_cast<TiffFzPage*>(page);
    const fz_matrix spread = fz_scale(own->bounds.x1, own->bounds.y1);
    fz_fill_image(ctx, device, own->image, fz_concat(spread, ctm), 1, fz_default_color_params);
}

void _drop_page(fz_context* ctx, fz_page* page) { fz_drop_image(ctx, reinterpret_cast<TiffFzPage*>(page)->image); }

constexpr std::size_t MESSAGE_SIZE = 512;

// Page `index` decoded; MuPDF's reason for one that does not decode follows a plain one.
fz_image* _decoded(fz_context* ctx, const std::string& bytes, int index) {
    PixmapPtr pixmap(nullptr, {ctx});
    try {
        pixmap.reset(guarded(ctx, fz_load_tiff_subimage, reinterpret_cast<const unsigned char*>(bytes.data()),
                             bytes.size(), index));
    } catch (const DocumentError& e) {
        throw DocumentError("TIFF 第 " + std::to_string(index + 1) + " 页已损坏：" + e.what());
    }
    return guarded(ctx, fz_new_image_from_pixmap, pixmap.get(), static_cast<fz_image*>(nullptr));
}

fz_page* _load_page(fz_context* ctx, fz_document* doc, int, int number) {
    char message[MESSAGE_SIZE] = "";
    TiffFzPage* loaded = nullptr;
    try {
        const Tiff& tiff = *reinterpret_cast<TiffFzDocument*>(doc)->tiff;
        const std::string refusal = _refusal(tiff.pages.at(static_cast<std::size_t>(number)), number + 1);
        if (!refusal.empty()) throw DocumentError(refusal);
        ImagePtr image(_decoded(ctx, tiff.bytes, number), {ctx});
        int xres = 0, yres = 0;
        fz_image_resolution(image.get(), &xres, &yres);
        loaded = reinterpret_cast<TiffFzPage*>(guarded(ctx, fz_new_page_of_size, int(sizeof(TiffFzPage)), doc));
        loaded->bounds = {0, 0, image->w * 72.0f / xres, image->h * 72.0f / yres};
        loaded->image = image.release();
        loaded->super.bound_page = _bound_page;
        loaded->super.run_page_contents = _run_page;
        loaded->super.drop_page = _drop_page;
    } catch (const std::exception& e) {
        std::strncpy(message, e.what(), MESSAGE_SIZE - 1);
    } catch (...) {
    }
    if (!loaded) fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message[0] ? message : "TIFF 页面无法读取");
    return &loaded->super;
}

}  // namespace

bool is_paged_tiff(const fs::path& file, std::string_view name) {
    // A device is never opened: the scan lists it as an image, which fails with its reason.
    return is_tiff_name(name) && !names_a_device(name) && tiff_pages(file).size() > 1;
}

DocumentPtr open_tiff_document(DocumentContext& ctx, const fs::path& path) {
    auto tiff = std::make_unique<Tiff>();
    tiff->bytes = _read_whole_file(path);
    tiff->pages = tiff_pages(std::span(reinterpret_cast<const std::uint8_t*>(tiff->bytes.data()), tiff->bytes.size()));
    auto* doc = static_cast<TiffFzDocument*>(guarded(ctx.get(), fz_new_document_of_size, int(sizeof(TiffFzDocument))));
    doc->tiff = tiff.release();
    doc->super.drop_document = _drop_document;
    doc->super.count_pages = _count_pages;
    doc->super.load_page = _load_page;
    return DocumentPtr(&doc->super, {ctx.get()});
}

}  // namespace tessavel::prepare
