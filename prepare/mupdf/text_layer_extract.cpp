/*
 * Collects a page's visible, upright characters with their boxes in raster pixels and builds the
 * text layer from them. The page is run through a filter device that hands painted text on to
 * MuPDF's structured text collector and counts the rest as invisible. The collected lines are then
 * sorted by direction: upright ones give glyphs, the others only add to the report's counts. Page
 * coordinates are mapped onto the pixmap already drawn, so boxes and pixels line up.
 */
#include "prepare/mupdf/text_layer_extract.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "common/error.h"
#include "common/utf8_text.h"
#include "prepare/mupdf/mupdf_handles.h"
#include "textlayer/page_layer.h"
#include "textlayer/text_chars.h"

namespace tessavel::prepare {

namespace {

// Baselines within this angle of the horizontal count as upright; of the vertical or of
// upside down as sideways; anything between is slanted (watermarks).
constexpr double UPRIGHT_DEGREES = 3;

// Passes on only text that paints: render mode 3 reaches ignore_text, mode 7 clip_text alone.
struct VisibleTextFilter {
    // Must stay the first member: MuPDF allocates the struct as a device, and _filter casts the
    // device pointer straight back to it.
    fz_device super;
    fz_device* target;
    // Compared by address only, to recognise a text object that comes again for stroking or
    // clipping after it was painted.
    const fz_text* last_painted;
    std::uint32_t* invisible_chars;
};

std::uint32_t _char_count(const fz_text* text) {
    std::uint32_t count = 0;
    for (const fz_text_span* span = text->head; span; span = span->next) count += static_cast<std::uint32_t>(span->len);
    return count;
}

VisibleTextFilter* _filter(fz_device* dev) { return reinterpret_cast<VisibleTextFilter*>(dev); }

// Text that is filled and then also used as a clip arrives twice as the same object; it has been
// seen, so the second arrival must not count as invisible.
void _count_unpainted(VisibleTextFilter* self, const fz_text* text) {
    if (text != self->last_painted) *self->invisible_chars += _char_count(text);
}

void _fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                const float* color, float alpha, fz_color_params params) {
    auto* self = _filter(dev);
    if (alpha <= 0) {
        *self->invisible_chars += _char_count(text);
        return;
    }
    self->last_painted = text;
    fz_fill_text(ctx, self->target, text, ctm, cs, color, alpha, params);
}

void _stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm,
                  fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
    auto* self = _filter(dev);
    if (alpha <= 0) {
        // A transparent outline around text whose fill was painted hides nothing, so only text not
        // just painted is counted.
        _count_unpainted(self, text);
        return;
    }
    self->last_painted = text;
    fz_stroke_text(ctx, self->target, text, stroke, ctm, cs, color, alpha, params);
}

// Not forwarded, since the collector would take clipping text for page text.
void _clip_text(fz_context*, fz_device* dev, const fz_text* text, fz_matrix, fz_rect) {
    _count_unpainted(_filter(dev), text);
}

void _clip_stroke_text(fz_context*, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix, fz_rect) {
    _count_unpainted(_filter(dev), text);
}

void _ignore_text(fz_context*, fz_device* dev, const fz_text* text, fz_matrix) { _count_unpainted(_filter(dev), text); }

// Only the text callbacks are set. MuPDF skips a device's null callbacks, so paths, pictures and
// shadings never reach the collector. The target is borrowed and must be closed and dropped
// separately.
VisibleTextFilter* _new_filter(fz_context* ctx, fz_device* target, std::uint32_t* invisible_chars) {
    auto* self = fz_new_derived_device(ctx, VisibleTextFilter);
    self->super.fill_text = _fill_text;
    self->super.stroke_text = _stroke_text;
    self->super.clip_text = _clip_text;
    self->super.clip_stroke_text = _clip_stroke_text;
    self->super.ignore_text = _ignore_text;
    self->target = target;
    self->last_painted = nullptr;
    self->invisible_chars = invisible_chars;
    return self;
}

StextPagePtr _structured_text(fz_context* ctx, fz_page* page, fz_matrix page_to_raster, std::uint32_t* invisible_chars,
                              fz_cookie* cookie) {
    fz_stext_page* stext = nullptr;
    fz_device* collector = nullptr;
    VisibleTextFilter* filter = nullptr;
    // These are assigned inside fz_try and read after a possible longjmp, which without fz_var
    // could leave them with stale values.
    fz_var(stext);
    fz_var(collector);
    fz_var(filter);
    fz_try(ctx) {
        // The page box is given in raster pixels, the space the characters arrive in, because the
        // media box clip below compares the two.
        stext = fz_new_stext_page(ctx, fz_transform_rect(fz_bound_page(ctx, page), page_to_raster));
        fz_stext_options options{};
        // Spaces MuPDF would invent from gaps follow the drawn font's advances, which differ from
        // the PDF's widths when the font is substituted; the box rules judge gaps themselves.
        options.flags = FZ_STEXT_MEDIABOX_CLIP | FZ_STEXT_INHIBIT_SPACES;
        collector = fz_new_stext_device(ctx, stext, &options);
        filter = _new_filter(ctx, collector, invisible_chars);
        // An abort through the cookie ends the run without an error, so the text may be
        // incomplete; render_document checks its budget after this step.
        fz_run_page(ctx, page, &filter->super, page_to_raster, cookie);
        // The filter does not pass its closing on, so the collector is closed by itself to finish
        // its last pending text.
        fz_close_device(ctx, &filter->super);
        fz_close_device(ctx, collector);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, filter ? &filter->super : nullptr);
        fz_drop_device(ctx, collector);
    }
    fz_catch(ctx) {
        // On failure the page has not been handed to a StextPagePtr yet, so it is dropped here.
        fz_drop_stext_page(ctx, stext);
        throw DocumentError(fz_caught_message(ctx), "text layer");
    }
    return StextPagePtr(stext, {ctx});
}

enum class Direction { upright, sideways, tilted };

// Vertical writing counts as sideways whatever its angle. Otherwise the baseline's angle decides:
// 2 degrees is upright, 88 or -90 sideways, 45 tilted.
Direction _direction(const fz_stext_line& line) {
    if (line.wmode != 0) return Direction::sideways;
    const double degrees = std::atan2(line.dir.y, line.dir.x) * 180 / std::numbers::pi;
    if (std::abs(degrees) <= UPRIGHT_DEGREES) return Direction::upright;
    // atan2 gives upside-down text an angle near either 180 or -180, so both are listed.
    for (double axis : {90.0, -90.0, 180.0, -180.0}) {
        if (std::abs(degrees - axis) <= UPRIGHT_DEGREES) return Direction::sideways;
    }
    return Direction::tilted;
}

}  // namespace

// Characters of lines that are not upright are counted, without whitespace, and yield no glyphs.
// The line index runs on across blocks and also advances over those lines, so glyphs of different
// lines never share a number, but the numbers may have gaps.
PageText extract_page_text(fz_context* ctx, fz_page* page, fz_matrix page_to_raster, fz_cookie* cookie) {
    PageText result;
    const StextPagePtr stext = _structured_text(ctx, page, page_to_raster, &result.report.invisible_chars, cookie);
    int line_index = 0;
    for (const fz_stext_block* block = stext->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT) continue;
        for (const fz_stext_line* line = block->u.t.first_line; line; line = line->next, ++line_index) {
            const Direction direction = _direction(*line);
            for (const fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                const auto c = static_cast<char32_t>(ch->c);
                if (direction != Direction::upright) {
                    if (!is_whitespace(c)) {
                        ++(direction == Direction::tilted ? result.report.tilted_chars : result.report.sideways_chars);
                    }
                    continue;
                }
                // An upright line may still lean by up to 3 degrees; the box is the axis-aligned
                // rectangle around the character's quad.
                const fz_rect box = fz_rect_from_quad(ch->quad);
                result.glyphs.push_back(
                    {textlayer::unify_radical(c), box.x0, box.y0, box.x1, box.y1, ch->origin.y, ch->size, line_index});
            }
        }
    }
    return result;
}

std::optional<textlayer::TextLayer> page_text_layer(fz_context* ctx, fz_page* page, fz_pixmap* pixmap,
                                                    const textlayer::RasterView& raster, double scale,
                                                    fz_cookie* cookie) {
    const auto s = static_cast<float>(scale);
    const auto origin_x = static_cast<float>(fz_pixmap_x(ctx, pixmap));
    const auto origin_y = static_cast<float>(fz_pixmap_y(ctx, pixmap));
    // Scales first, then moves the pixmap's corner to 0,0. At scale 2 with a pixmap starting at x
    // 20, a page x of 10 becomes 20 and then column 0.
    const fz_matrix page_to_raster = fz_concat(fz_scale(s, s), fz_translate(-origin_x, -origin_y));
    try {
        const PageText text = extract_page_text(ctx, page, page_to_raster, cookie);
        // A page without usable glyphs still gets a layer when characters were skipped, so that
        // their counts are kept.
        if (text.glyphs.empty() && text.report == textlayer::LayerReport{}) return std::nullopt;
        return textlayer::make_text_layer(text.glyphs, text.report, raster);
    } catch (const DocumentError&) {
        // A failure to read the text costs only the layer: render_document then saves the page's
        // picture without one.
        return std::nullopt;
    }
}

}  // namespace tessavel::prepare
