/*
 * Turns the pages of an open document into JPG files one after another, each with its text layer
 * when it has one. Existing non-empty files are kept, so a run that broke off resumes where it
 * stopped.
 */
#include "pdf_convert/render_pdf.h"

#include <system_error>

#include "common/file_system.h"
#include "common/utf8_path.h"
#include "pdf_convert/jpeg_writer.h"
#include "pdf_convert/mupdf_call.h"
#include "pdf_convert/page_renderer.h"
#include "pdf_convert/text_layer_extract.h"
#include "pdf_convert/zoom_for.h"

namespace tessavel::pdf_convert {
namespace fs = std::filesystem;

namespace {

// An error while asking for the size counts as no content, so the page is rendered again.
bool _has_content(const fs::path& path) {
    std::error_code ec;
    const auto size = file_size_of(path, ec);
    return !ec && size > 0;
}

}  // namespace

std::string page_file_name(std::string_view pdf_name, int number) {
    // The name passed the PDF rule, so it ends in ".pdf" in some letter case.
    const std::string_view stem = pdf_name.substr(0, pdf_name.size() >= 4 ? pdf_name.size() - 4 : 0);
    return std::string(stem) + "_" + std::to_string(number) + ".jpg";
}

RenderCounts render_pdf(fz_context* ctx, fz_document* doc, std::string_view pdf_name, const fs::path& out_dir,
                        std::chrono::milliseconds page_time_limit) {
    RenderCounts counts;
    const int pages = count_pages(ctx, doc);
    for (int n = 1; n <= pages; ++n) {
        const fs::path destination = out_dir / path_from_utf8(page_file_name(pdf_name, n));
        if (_has_content(destination)) {
            ++counts.reused;
            continue;
        }
        // A fresh budget per page; drawing and text extraction share its one cookie and limit.
        PageBudget budget(page_time_limit);
        const PagePtr page = load_page(ctx, doc, n - 1);
        const double scale = zoom_for(ctx, page.get());
        const PixmapPtr pixmap = render_page(ctx, page.get(), scale, budget.cookie());
        // An aborted drawing returns normally with a partial pixmap, so only this check keeps it
        // from being saved.
        budget.check(n);
        const textlayer::RasterView raster = raster_of(ctx, pixmap.get());
        const auto layer = page_text_layer(ctx, page.get(), pixmap.get(), scale, budget.cookie());
        // Needed again: page_text_layer may return partial text or none after an abort, without an
        // error.
        budget.check(n);
        write_jpeg(raster, destination, layer ? &*layer : nullptr);
        ++counts.rendered;
    }
    return counts;
}

}  // namespace tessavel::pdf_convert
