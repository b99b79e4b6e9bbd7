/*
 * Walks a document's pages in order and turns each one without a non-empty JPG into a raster, a
 * text layer and a saved file. One scale is chosen per page and shared by the work estimate, the
 * drawing and the text, so all three agree on pixel positions. A budget made anew for each page
 * lends its cookie to those steps and is checked between them.
 */
#include "prepare/mupdf/render_document.h"

#include <system_error>

#include "common/file_system.h"
#include "common/utf8_path.h"
#include "prepare/mupdf/jpeg_writer.h"
#include "prepare/mupdf/mupdf_call.h"
#include "prepare/mupdf/page_renderer.h"
#include "prepare/mupdf/text_layer_extract.h"
#include "prepare/mupdf/zoom_for.h"

namespace tessavel::prepare {
namespace fs = std::filesystem;

namespace {

// A size that cannot be read counts as no content, so the page is rendered instead of skipped.
bool _has_content(const fs::path& path) {
    std::error_code ec;
    const auto size = file_size_of(path, ec);
    return !ec && size > 0;
}

}  // namespace

std::string page_file_name(std::string_view stem, int number) {
    return std::string(stem) + "_" + std::to_string(number) + ".jpg";
}

RenderCounts render_document(fz_context* ctx, fz_document* doc, std::string_view page_stem, const fs::path& out_dir,
                        std::chrono::milliseconds page_time_limit) {
    RenderCounts counts;
    const int pages = count_pages(ctx, doc);
    for (int n = 1; n <= pages; ++n) {
        const fs::path destination = out_dir / path_from_utf8(page_file_name(page_stem, n));
        if (_has_content(destination)) {
            ++counts.reused;
            continue;
        }
        PageBudget budget(page_time_limit);
        const PagePtr page = load_page(ctx, doc, n - 1);
        const double scale = zoom_for(ctx, page.get());
        budget.check(n, drawing_work(ctx, page.get(), scale, budget.cookie()));
        const PixmapPtr pixmap = render_page(ctx, page.get(), scale, budget.cookie());
        // An aborted drawing can leave a partly painted raster, so this check must come before the
        // pixels are used.
        budget.check(n);
        const textlayer::RasterView raster = raster_of(ctx, pixmap.get());
        const auto layer = page_text_layer(ctx, page.get(), pixmap.get(), raster, scale, budget.cookie());
        budget.check(n);
        write_jpeg(raster, destination, layer ? &*layer : nullptr);
        ++counts.rendered;
    }
    return counts;
}

}  // namespace tessavel::prepare
