#include "pdf_convert/render_pdf.h"

#include <optional>
#include <system_error>

#include "common/error.h"
#include "common/utf8_path.h"
#include "pdf_convert/jpeg_writer.h"
#include "pdf_convert/mupdf_call.h"
#include "pdf_convert/page_renderer.h"
#include "pdf_convert/text_layer_extract.h"
#include "pdf_convert/zoom_for.h"
#include "textlayer/page_layer.h"

namespace tessavel::pdf_convert {
namespace fs = std::filesystem;

namespace {

bool _has_content(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return !ec && size > 0;
}

// The page's text layer in the pixels of its raster, or nothing for a page that draws no text.
// A layer MuPDF cannot read costs the page nothing but its layer: recognition then reads the
// raster.
std::optional<textlayer::TextLayer> _text_layer(fz_context* ctx, fz_page* page, fz_pixmap* pixmap, double scale,
                                                const RgbRaster& raster) {
    const auto s = static_cast<float>(scale);
    const fz_matrix page_to_raster = fz_concat(
        fz_scale(s, s), fz_translate(static_cast<float>(-fz_pixmap_x(ctx, pixmap)), static_cast<float>(-fz_pixmap_y(ctx, pixmap))));
    try {
        const PageText text = extract_page_text(ctx, page, page_to_raster);
        if (text.glyphs.empty() && text.report == textlayer::LayerReport{}) return std::nullopt;
        const textlayer::RasterView view{raster.pixels, raster.width, raster.height, static_cast<int>(raster.stride), 3};
        return textlayer::make_text_layer(text.glyphs, text.report, view);
    } catch (const PdfError&) {
        return std::nullopt;
    }
}

}  // namespace

std::string page_file_name(std::string_view pdf_name, int number) {
    // The name passed the PDF rule, so it ends in ".pdf" in some letter case.
    const std::string_view stem = pdf_name.substr(0, pdf_name.size() >= 4 ? pdf_name.size() - 4 : 0);
    return std::string(stem) + "_" + std::to_string(number) + ".jpg";
}

RenderCounts render_pdf(fz_context* ctx, fz_document* doc, std::string_view pdf_name, const fs::path& out_dir) {
    RenderCounts counts;
    const int pages = count_pages(ctx, doc);
    for (int n = 1; n <= pages; ++n) {
        const fs::path destination = out_dir / path_from_utf8(page_file_name(pdf_name, n));
        if (_has_content(destination)) {
            ++counts.reused;
            continue;
        }
        const PagePtr page = load_page(ctx, doc, n - 1);
        const double scale = zoom_for(ctx, page.get());
        const PixmapPtr pixmap = render_page(ctx, page.get(), scale);
        const RgbRaster raster = raster_of(ctx, pixmap.get());
        const auto layer = _text_layer(ctx, page.get(), pixmap.get(), scale, raster);
        write_jpeg(raster, destination, layer ? &*layer : nullptr);
        ++counts.rendered;
    }
    return counts;
}

}  // namespace tessavel::pdf_convert
