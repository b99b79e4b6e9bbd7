#include "prepare/mupdf/page_work.h"

#include <algorithm>
#include <cmath>

#include "common/error.h"
#include "prepare/mupdf/mupdf_call.h"
#include "prepare/mupdf/mupdf_guard.h"

namespace tessavel::prepare {

namespace {

// MuPDF renders glyphs up to this size in pixels once into its cache (draw-glyph.c); a larger
// one is filled from its outline every time it is drawn.
constexpr double CACHED_GLYPH_SIZE = 256;
// An outline drawn crosses a row several times: a Chinese character's strokes often eight.
constexpr double OUTLINE_CROSSINGS = 8;
// Type 3 glyphs draw with the page's devices; a glyph that draws itself is not followed further.
constexpr int MAX_GLYPH_DEPTH = 4;
// Painting a picture's, a shading's or a group's pixel takes about a fiftieth of a rasteriser
// row, copying a tile to one more place two and a half (bench_page_work).
constexpr double PAINTED_PIXELS_PER_UNIT = 48;
constexpr double UNITS_PER_TILE_PLACE = 2.5;

struct WorkCounter {
    fz_device super;
    fz_rect raster;
    double work;
    int glyph_depth;
};

WorkCounter* _counter(fz_device* dev) { return reinterpret_cast<WorkCounter*>(dev); }

// Rows of the raster that the span from y0 to y1 crosses. An edge beside the raster still
// counts: the rasteriser keeps it for the coverage of the rows it spans.
double _rows(const WorkCounter& c, double y0, double y1) {
    const double low = std::max(std::min(y0, y1), static_cast<double>(c.raster.y0));
    const double high = std::min(std::max(y0, y1), static_cast<double>(c.raster.y1));
    return high > low ? high - low : 0;
}

// Rows of the raster that `box` covers; none when it lies beside the raster.
double _rows_of(const WorkCounter& c, fz_rect box) {
    const fz_rect inside = fz_intersect_rect(box, c.raster);
    return fz_is_empty_rect(inside) ? 0 : static_cast<double>(inside.y1) - inside.y0;
}

// The work of painting every pixel of the raster that `box` covers, `share` of them (a
// triangle fills half its box).
double _painting(const WorkCounter& c, fz_rect box, double share = 1) {
    const fz_rect inside = fz_intersect_rect(box, c.raster);
    if (fz_is_empty_rect(inside)) return 1;
    const double pixels = (static_cast<double>(inside.x1) - inside.x0) * (static_cast<double>(inside.y1) - inside.y0);
    return 1 + share * pixels / PAINTED_PIXELS_PER_UNIT;
}

// The pen's share of the rows at a segment's ends, never more than the raster holds.
double _pen_rows(const WorkCounter& c, double pen) {
    return std::min(pen, static_cast<double>(c.raster.y1) - c.raster.y0) + 1;
}

struct PathWalk {
    WorkCounter* counter;
    fz_matrix ctm;
    bool stroke;
    double pen;          // the stroke's width in pixels
    double dash_period;  // the dash pattern's length in pixels; 0 for a solid stroke
    int dashes;          // dashes a period holds
    fz_point start;
    fz_point last;
    double work;
};

// One edge from the last point to `to` (a line, or a curve's control polygon of `length`
// pixels that MuPDF cuts into about sqrt(length) lines).
void _edge(PathWalk& w, fz_point to, double dy_rows, double pieces) {
    const WorkCounter& c = *w.counter;
    if (!w.stroke) {
        w.work += dy_rows + pieces;
    } else {
        // Both sides of the stroke, and the pen at each piece's ends.
        w.work += 2 * dy_rows + pieces * 2 * _pen_rows(c, w.pen);
        if (w.dash_period > 0) {
            const double length = std::hypot(to.x - w.last.x, to.y - w.last.y);
            w.work += std::ceil(length / w.dash_period) * w.dashes * 2 * _pen_rows(c, w.pen);
        }
    }
    w.last = to;
}

void _moveto(fz_context*, void* arg, float x, float y) {
    auto& w = *static_cast<PathWalk*>(arg);
    w.start = w.last = fz_transform_point_xy(x, y, w.ctm);
}

void _lineto(fz_context*, void* arg, float x, float y) {
    auto& w = *static_cast<PathWalk*>(arg);
    const fz_point to = fz_transform_point_xy(x, y, w.ctm);
    _edge(w, to, _rows(*w.counter, w.last.y, to.y), 1);
}

void _curveto(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
    auto& w = *static_cast<PathWalk*>(arg);
    const fz_point p[4] = {w.last, fz_transform_point_xy(x1, y1, w.ctm), fz_transform_point_xy(x2, y2, w.ctm),
                           fz_transform_point_xy(x3, y3, w.ctm)};
    double rows = 0;
    double length = 0;
    for (int i = 0; i < 3; ++i) {
        rows += _rows(*w.counter, p[i].y, p[i + 1].y);
        length += std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
    }
    _edge(w, p[3], rows, 1 + std::sqrt(length));
}

void _closepath(fz_context*, void* arg) {
    auto& w = *static_cast<PathWalk*>(arg);
    _edge(w, w.start, _rows(*w.counter, w.last.y, w.start.y), 1);
}

const fz_path_walker WALKER = {_moveto, _lineto, _curveto, _closepath, nullptr, nullptr, nullptr, nullptr};

void _add_path(fz_context* ctx, WorkCounter* c, const fz_path* path, fz_matrix ctm, const fz_stroke_state* stroke) {
    PathWalk w{c, ctm, stroke != nullptr, 0, 0, 0, {0, 0}, {0, 0}, 0};
    if (stroke) {
        const double expansion = fz_matrix_expansion(ctm);
        w.pen = std::max(1.0, static_cast<double>(stroke->linewidth) * expansion);
        double period = 0;
        for (int i = 0; i < stroke->dash_len; ++i) period += std::fabs(stroke->dash_list[i]);
        // MuPDF strokes shorter patterns solid (draw-path.c).
        if (period >= 0.01 && period * fz_matrix_max_expansion(ctm) >= 0.5) {
            w.dash_period = period * expansion;
            w.dashes = stroke->dash_len;
        }
    }
    fz_walk_path(ctx, path, &WALKER, &w);
    c->work += w.work;
}

void _fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_colorspace*, const float*,
                float, fz_color_params) {
    _add_path(ctx, _counter(dev), path, ctm, nullptr);
}

void _stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                  fz_colorspace*, const float*, float, fz_color_params) {
    _add_path(ctx, _counter(dev), path, ctm, stroke);
}

void _clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_rect) {
    _add_path(ctx, _counter(dev), path, ctm, nullptr);
}

void _clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                       fz_matrix ctm, fz_rect) {
    _add_path(ctx, _counter(dev), path, ctm, stroke);
}

// A glyph lies within its em square and as much again around it; one filled from its outline
// crosses the rows it covers several times, and a Type 3 glyph costs what its own drawing does.
const fz_rect AROUND_EM{-1, -1, 2, 2};

void _add_text(fz_context* ctx, WorkCounter* c, const fz_text* text, fz_matrix ctm, bool outlined) {
    for (const fz_text_span* span = text->head; span; span = span->next) {
        const bool type3 = fz_font_t3_procs(ctx, span->font) != nullptr;
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item& item = span->items[i];
            fz_matrix trm = span->trm;
            trm.e = item.x;
            trm.f = item.y;
            const fz_matrix device = fz_concat(trm, ctm);
            if (type3 && item.gid >= 0 && c->glyph_depth < MAX_GLYPH_DEPTH) {
                ++c->glyph_depth;
                fz_run_t3_glyph(ctx, span->font, item.gid, device, &c->super);
                --c->glyph_depth;
                c->work += 1;
                continue;
            }
            const double size = fz_matrix_expansion(device);
            const double rows = _rows_of(*c, fz_transform_rect(AROUND_EM, device));
            c->work += 1 + rows * (outlined || size > CACHED_GLYPH_SIZE ? OUTLINE_CROSSINGS : 1);
        }
    }
}

void _fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace*, const float*,
                float, fz_color_params) {
    _add_text(ctx, _counter(dev), text, ctm, false);
}

void _stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                  fz_colorspace*, const float*, float, fz_color_params) {
    _add_text(ctx, _counter(dev), text, ctm, true);
}

void _clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect) {
    _add_text(ctx, _counter(dev), text, ctm, false);
}

void _clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                       fz_rect) {
    _add_text(ctx, _counter(dev), text, ctm, true);
}

void _add_picture(WorkCounter* c, fz_matrix ctm) { c->work += _painting(*c, fz_transform_rect(fz_unit_rect, ctm)); }

void _fill_image(fz_context*, fz_device* dev, fz_image*, fz_matrix ctm, float, fz_color_params) {
    _add_picture(_counter(dev), ctm);
}

void _fill_image_mask(fz_context*, fz_device* dev, fz_image*, fz_matrix ctm, fz_colorspace*, const float*, float,
                      fz_color_params) {
    _add_picture(_counter(dev), ctm);
}

void _clip_image_mask(fz_context*, fz_device* dev, fz_image*, fz_matrix ctm, fz_rect) { _add_picture(_counter(dev), ctm); }

void _prepare_vertex(fz_context*, void*, fz_vertex*, const float*) {}

void _triangle(fz_context*, void* arg, fz_vertex* a, fz_vertex* b, fz_vertex* c) {
    auto* counter = static_cast<WorkCounter*>(arg);
    const fz_rect box{std::min({a->p.x, b->p.x, c->p.x}), std::min({a->p.y, b->p.y, c->p.y}),
                      std::max({a->p.x, b->p.x, c->p.x}), std::max({a->p.y, b->p.y, c->p.y})};
    counter->work += _painting(*counter, box, 0.5);
}

// A shading is painted triangle by triangle, however it is given.
void _fill_shade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float, fz_color_params) {
    WorkCounter* c = _counter(dev);
    fz_process_shade(ctx, shade, ctm, c->raster, _prepare_vertex, _triangle, c);
}

void _begin_mask(fz_context*, fz_device* dev, fz_rect area, int, fz_colorspace*, const float*, fz_color_params) {
    WorkCounter* c = _counter(dev);
    c->work += _painting(*c, area);
}

void _begin_group(fz_context*, fz_device* dev, fz_rect area, fz_colorspace*, int, int, int, float) {
    WorkCounter* c = _counter(dev);
    c->work += _painting(*c, area);
}

// A tile is drawn once and then copied to every place of the area it fills.
int _begin_tile(fz_context*, fz_device* dev, fz_rect area, fz_rect, float xstep, float ystep, fz_matrix ctm, int) {
    WorkCounter* c = _counter(dev);
    const fz_rect inside = fz_intersect_rect(area, c->raster);
    if (fz_is_empty_rect(inside)) {
        c->work += 1;
        return 0;
    }
    const double across = std::hypot(xstep * ctm.a, xstep * ctm.b);
    const double down = std::hypot(ystep * ctm.c, ystep * ctm.d);
    const double width = static_cast<double>(inside.x1) - inside.x0;
    const double height = static_cast<double>(inside.y1) - inside.y0;
    const double places = (across > 0 ? std::ceil(width / across) + 1 : 1) * (down > 0 ? std::ceil(height / down) + 1 : 1);
    c->work += std::isfinite(places) ? places * UNITS_PER_TILE_PLACE + _painting(*c, inside) : HUGE_VAL;
    return 0;
}

fz_device* _new_counter(fz_context* ctx, fz_irect raster) {
    auto* c = fz_new_derived_device(ctx, WorkCounter);
    c->super.fill_path = _fill_path;
    c->super.stroke_path = _stroke_path;
    c->super.clip_path = _clip_path;
    c->super.clip_stroke_path = _clip_stroke_path;
    c->super.fill_text = _fill_text;
    c->super.stroke_text = _stroke_text;
    c->super.clip_text = _clip_text;
    c->super.clip_stroke_text = _clip_stroke_text;
    c->super.fill_shade = _fill_shade;
    c->super.fill_image = _fill_image;
    c->super.fill_image_mask = _fill_image_mask;
    c->super.clip_image_mask = _clip_image_mask;
    c->super.begin_mask = _begin_mask;
    c->super.begin_group = _begin_group;
    c->super.begin_tile = _begin_tile;
    c->raster = fz_rect_from_irect(raster);
    c->work = 0;
    c->glyph_depth = 0;
    return &c->super;
}

}  // namespace

double page_work(fz_context* ctx, fz_page* page, fz_matrix ctm, fz_irect raster, fz_cookie* cookie) {
    const DevicePtr device(guarded(ctx, _new_counter, raster), {ctx});
    guarded(ctx, fz_run_page, page, device.get(), ctm, cookie);
    guarded(ctx, fz_close_device, device.get());
    return _counter(device.get())->work;
}

}  // namespace tessavel::prepare
