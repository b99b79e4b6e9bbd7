/*
 * Presents an OFD file to MuPDF as a document type of its own, so that MuPDF's general calls can
 * count, measure and run its pages. open_ofd installs the callbacks. Loading a page reads its
 * records, lets PageDrawer turn them into MuPDF drawing calls and keeps the recorded display list,
 * so running the page later needs neither the archive nor the records. Resources loads fonts and
 * pictures on first use and keeps them for the life of the document.
 */
#include "prepare/ofd/ofd_document.h"

#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>

#include "common/error.h"
#include "prepare/mupdf/mupdf_guard.h"
#include "prepare/ofd/ofd_content.h"

namespace tessavel::prepare {

namespace {

// MuPDF's matrices hold floats, so products are worked out in double and narrowed only here, at
// the end.
fz_matrix _fz(const OfdMatrix& m) {
    return fz_make_matrix(float(m.a), float(m.b), float(m.c), float(m.d), float(m.e), float(m.f));
}

// Scale only, with no flip: OFD pages and MuPDF's page space both have y running downwards.
const OfdMatrix TO_POINTS{POINTS_PER_MM, 0, 0, POINTS_PER_MM, 0, 0};

// The fonts and pictures of one document, each loaded once.
class Resources {
public:
    Resources(fz_context* ctx, OfdBook& book, SystemFonts& system) : ctx_(ctx), book_(book), system_(system) {}

    // Borrowed pointers, which the drawer must not drop.
    struct Fonts {
        fz_font* own;         // the embedded font, or the substitute when there is none
        fz_font* substitute;  // for characters the embedded font lacks; may be nullptr
    };

    Fonts fonts(const std::string& id, bool bold) {
        const OfdFont* font = book_.font(id);
        // An id the document does not define is treated as a nameless font without a file, so its
        // text still gets a substitute.
        const OfdFont none{};
        const OfdFont& f = font ? *font : none;
        fz_font* substitute = system_.substitute(style_of(f.name, f.family), bold || f.bold);
        fz_font* own = f.file_part.empty() ? nullptr : _embedded(f.file_part);
        // Either font alone is enough to go on. With neither, the whole page fails rather than
        // losing its text silently.
        if (!own && !substitute) {
            const std::string name = f.name.empty() ? id : f.name;
            throw DocumentError("OFD 字体「" + name + "」无法载入，系统中也没有可替代的中文字体");
        }
        // When the substitute already stands in as `own`, there is no second font left to try.
        return {own ? own : substitute, own ? substitute : nullptr};
    }

    // nullptr for a picture that is missing or cannot be decoded: the page is drawn without it.
    fz_image* image(const std::string& id) {
        auto found = images_.find(id);
        if (found != images_.end()) return found->second.get();
        fz_image* image = nullptr;
        if (const std::string* part = book_.image_part(id)) {
            try {
                image = _decoded(book_.resource_bytes(*part));
            } catch (const DocumentError&) {
            }
        }
        // A failure is stored too, as a null entry, so a bad picture used many times is not
        // decoded again each time.
        images_.emplace(id, ImagePtr(image, {ctx_}));
        return image;
    }

private:
    fz_font* _embedded(const std::string& part) {
        auto found = embedded_.find(part);
        if (found != embedded_.end()) return found->second.get();
        fz_font* font = nullptr;
        try {
            // MuPDF copies the bytes, so the string may go at the end of this block, and the font
            // holds its own reference to the buffer.
            const std::string bytes = book_.resource_bytes(part);
            const BufferPtr buffer(guarded(ctx_, fz_new_buffer_from_copied_data,
                                           reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                                   {ctx_});
            font = guarded(ctx_, fz_new_font_from_buffer, static_cast<const char*>(nullptr), buffer.get(), 0, 0);
        } catch (const DocumentError&) {
            // A font that does not load: the system's substitute draws its text.
        }
        // Keyed by part and not by font id, so several ids that name one file share the loaded
        // font. A failed load is remembered as null.
        embedded_.emplace(part, FontPtr(font, {ctx_}));
        return font;
    }

    // Decoded now, so a damaged picture is found here and not in the middle of drawing.
    fz_image* _decoded(const std::string& bytes) {
        const BufferPtr buffer(guarded(ctx_, fz_new_buffer_from_copied_data,
                                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                               {ctx_});
        const ImagePtr compressed(guarded(ctx_, fz_new_image_from_buffer, buffer.get()), {ctx_});
        // The null arguments ask for the whole picture at full size.
        const PixmapPtr pixmap(guarded(ctx_, fz_get_pixmap_from_image, compressed.get(),
                                       static_cast<const fz_irect*>(nullptr), static_cast<fz_matrix*>(nullptr),
                                       static_cast<int*>(nullptr), static_cast<int*>(nullptr)),
                               {ctx_});
        // The new image holds its own reference to the pixmap, so the local pointers can release
        // theirs on return.
        return guarded(ctx_, fz_new_image_from_pixmap, pixmap.get(), static_cast<fz_image*>(nullptr));
    }

    fz_context* ctx_;
    OfdBook& book_;
    SystemFonts& system_;
    std::map<std::string, FontPtr> embedded_;
    std::map<std::string, ImagePtr> images_;
};

// Visitor over OfdObject with one call operator per record type, each sending its drawing straight
// to the device.
class PageDrawer {
public:
    PageDrawer(fz_context* ctx, fz_device* device, Resources& resources)
        : ctx_(ctx), device_(device), resources_(resources) {}

    void operator()(const OfdText& text) {
        if (text.chars.empty() || !(text.size > 0)) return;
        const Resources::Fonts fonts = resources_.fonts(text.font_id, text.bold);
        const TextPtr run(guarded(ctx_, fz_new_text), {ctx_});
        const OfdMatrix to_page = concat(text.place, TO_POINTS);
        // The pen position in the object's own space. It moves on by each glyph's advance, and a
        // coordinate given by the file overrides it.
        double x = 0, y = 0;
        for (const OfdChar& c : text.chars) {
            if (!std::isnan(c.x)) x = c.x;
            if (!std::isnan(c.y)) y = c.y;
            fz_font* font = fonts.own;
            int glyph = guarded(ctx_, fz_encode_character, font, int(c.code));
            // Glyph 0 means the font lacks the character. When the substitute lacks it too, the
            // first font's missing-glyph shape is drawn.
            if (glyph == 0 && fonts.substitute) {
                const int other = guarded(ctx_, fz_encode_character, fonts.substitute, int(c.code));
                if (other != 0) font = fonts.substitute, glyph = other;
            }
            // Glyph outlines are in em units with y upwards, so the negative size turns them over
            // for a page with y downwards. Size 4 with hscale 0.5 makes an em 2 wide and 4 high,
            // set at the pen position.
            const OfdMatrix glyph_space{text.size * text.hscale, 0, 0, -text.size, x, y};
            guarded(ctx_, fz_show_glyph, run.get(), font, _fz(concat(glyph_space, to_page)), glyph, int(c.code), 0, 0,
                    FZ_BIDI_LTR, FZ_LANG_UNSET);
            // Where the file gives no position, the next character follows this one's advance.
            x += guarded(ctx_, fz_advance_glyph, font, glyph, 0) * text.size * text.hscale;
        }
        if (text.fill) _fill_text(run.get(), text.fill_color);
        if (text.stroke) {
            // The glyphs in the run are already in points and are drawn under the identity, so the
            // width must be converted here. The object's own CTM does not affect it.
            const StrokePtr stroke = _stroke_state(text.line_width * POINTS_PER_MM);
            guarded(ctx_, fz_stroke_text, device_, static_cast<const fz_text*>(run.get()),
                    static_cast<const fz_stroke_state*>(stroke.get()), fz_identity, fz_device_rgb(ctx_),
                    text.stroke_color.rgb.data(), text.stroke_color.alpha, fz_default_color_params);
        }
        if (!text.fill && !text.stroke) {
            // Drawn nowhere, as PDF's invisible text: the text layer leaves it out.
            guarded(ctx_, fz_ignore_text, device_, static_cast<const fz_text*>(run.get()), fz_identity);
        }
    }

    void operator()(const OfdPath& path) {
        if (path.segments.empty() || (!path.fill && !path.stroke)) return;
        const PathPtr shape(guarded(ctx_, fz_new_path), {ctx_});
        for (const OfdSegment& s : path.segments) {
            const auto& p = s.p;
            switch (s.op) {
                case OfdSegment::move: guarded(ctx_, fz_moveto, shape.get(), float(p[0]), float(p[1])); break;
                case OfdSegment::line: guarded(ctx_, fz_lineto, shape.get(), float(p[0]), float(p[1])); break;
                case OfdSegment::cubic:
                    guarded(ctx_, fz_curveto, shape.get(), float(p[0]), float(p[1]), float(p[2]), float(p[3]),
                            float(p[4]), float(p[5]));
                    break;
                case OfdSegment::close: guarded(ctx_, fz_closepath, shape.get()); break;
            }
        }
        // Unlike text, the path keeps its own coordinates and this matrix does the conversion at
        // drawing time.
        const fz_matrix ctm = _fz(concat(path.place, TO_POINTS));
        const fz_path* drawn = shape.get();
        if (path.fill) {
            guarded(ctx_, fz_fill_path, device_, drawn, int(path.even_odd), ctm, fz_device_rgb(ctx_),
                    path.fill_color.rgb.data(), path.fill_color.alpha, fz_default_color_params);
        }
        if (path.stroke) {
            // Passed in the object's own units, because the matrix given to fz_stroke_path scales
            // the line width as well. Converting it here would scale it twice.
            const StrokePtr stroke = _stroke_state(path.line_width);
            guarded(ctx_, fz_stroke_path, device_, drawn, static_cast<const fz_stroke_state*>(stroke.get()), ctm,
                    fz_device_rgb(ctx_), path.stroke_color.rgb.data(), path.stroke_color.alpha,
                    fz_default_color_params);
        }
    }

    void operator()(const OfdImage& image) {
        fz_image* picture = resources_.image(image.resource_id);
        if (!picture) return;
        guarded(ctx_, fz_fill_image, device_, picture, _fz(concat(image.place, TO_POINTS)), 1.0f,
                fz_default_color_params);
    }

private:
    void _fill_text(fz_text* run, const OfdColor& color) {
        guarded(ctx_, fz_fill_text, device_, static_cast<const fz_text*>(run), fz_identity, fz_device_rgb(ctx_),
                color.rgb.data(), color.alpha, fz_default_color_params);
    }

    StrokePtr _stroke_state(double width) {
        StrokePtr stroke(guarded(ctx_, fz_new_stroke_state), {ctx_});
        // The state was just created and is not shared yet, so it may be changed directly. Its
        // other settings stay at MuPDF's defaults.
        stroke->linewidth = static_cast<float>(width);
        return stroke;
    }

    fz_context* ctx_;
    fz_device* device_;
    Resources& resources_;
};

struct Book {
    // Must stay declared before `resources`, which keeps a reference to it. Because of that
    // reference a Book must not be copied or moved, so it lives on the heap.
    OfdBook book;
    Resources resources;
    Book(fz_context* ctx, const std::filesystem::path& path, SystemFonts& fonts)
        : book(path), resources(ctx, book, fonts) {}
};

struct OfdFzDocument {
    // Must stay the first member, since the callbacks cast between fz_document and this struct.
    // MuPDF allocates the memory without running constructors, which is why the C++ state sits
    // behind a pointer.
    fz_document super;
    Book* book;
};

struct OfdFzPage {
    fz_page super;
    fz_rect bounds;
    // Owned by the page; _drop_page gives it back.
    fz_display_list* list;
};

// The page's drawing recorded once, in points, for every device that runs the page later.
ListPtr _record(fz_context* ctx, Book& book, const OfdPage& page, fz_rect bounds) {
    ListPtr list(guarded(ctx, fz_new_display_list, bounds), {ctx});
    const DevicePtr device(guarded(ctx, fz_new_list_device, list.get()), {ctx});
    PageDrawer draw(ctx, device.get(), book.resources);
    for (const OfdObject& object : page.objects) std::visit(draw, object);
    // Closing ends the recording and can fail, so it is done explicitly, where an error still
    // reaches the caller, and not left to the destructor.
    guarded(ctx, fz_close_device, device.get());
    return list;
}

// MuPDF calls the functions below from C: no C++ exception may leave them, and a MuPDF error
// is thrown only once every C++ object of the call is gone.

void _drop_document(fz_context*, fz_document* doc) { delete reinterpret_cast<OfdFzDocument*>(doc)->book; }

// The chapter number is ignored, as the whole document counts as one chapter.
int _count_pages(fz_context*, fz_document* doc, int) {
    return reinterpret_cast<OfdFzDocument*>(doc)->book->book.page_count();
}

fz_rect _bound_page(fz_context*, fz_page* page) { return reinterpret_cast<OfdFzPage*>(page)->bounds; }

void _run_page(fz_context* ctx, fz_page* page, fz_device* device, fz_matrix ctm, fz_cookie* cookie) {
    // No C++ object lives in this function, so a MuPDF error may pass straight through it.
    fz_run_display_list(ctx, reinterpret_cast<OfdFzPage*>(page)->list, device, ctm, fz_infinite_rect, cookie);
}

// Only the list is released, because MuPDF frees the page struct itself.
void _drop_page(fz_context* ctx, fz_page* page) { fz_drop_display_list(ctx, reinterpret_cast<OfdFzPage*>(page)->list); }

constexpr std::size_t MESSAGE_SIZE = 512;

void _keep_message(char (&out)[MESSAGE_SIZE], const char* text) {
    // strncpy writes no terminator when the text fills the space, so the last byte is set
    // separately.
    std::strncpy(out, text, MESSAGE_SIZE - 1);
    out[MESSAGE_SIZE - 1] = '\0';
}

fz_page* _load_page(fz_context* ctx, fz_document* doc, int, int number) {
    // A plain array, because the exception's text is gone after the catch block and fz_throw jumps
    // away without running destructors.
    char message[MESSAGE_SIZE] = "";
    OfdFzPage* loaded = nullptr;
    try {
        Book& book = *reinterpret_cast<OfdFzDocument*>(doc)->book;
        const OfdPage page = book.book.page(number);
        const fz_rect bounds{0, 0, float(page.width * POINTS_PER_MM), float(page.height * POINTS_PER_MM)};
        ListPtr list = _record(ctx, book, page, bounds);
        // Allocated only after the drawing has succeeded. Up to the release below the list still
        // belongs to its pointer, so a failure here frees it, and nothing after this call can
        // throw.
        loaded = reinterpret_cast<OfdFzPage*>(guarded(ctx, fz_new_page_of_size, int(sizeof(OfdFzPage)), doc));
        loaded->bounds = bounds;
        loaded->list = list.release();
        loaded->super.bound_page = _bound_page;
        loaded->super.run_page_contents = _run_page;
        loaded->super.drop_page = _drop_page;
    } catch (const std::exception& e) {
        _keep_message(message, e.what());
    } catch (...) {
        _keep_message(message, "OFD 页面无法读取");
    }
    // Outside the try block, where the book page, the list pointer and the exception have all been
    // destroyed.
    if (!loaded) fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message);
    return &loaded->super;
}

}  // namespace

DocumentPtr open_ofd(fz_context* ctx, const std::filesystem::path& path, SystemFonts& fonts) {
    auto book = std::make_unique<Book>(ctx, path, fonts);
    auto* doc = static_cast<OfdFzDocument*>(guarded(ctx, fz_new_document_of_size, int(sizeof(OfdFzDocument))));
    // Handed over only once the document exists; if its allocation fails, the unique_ptr still
    // frees the book.
    doc->book = book.release();
    doc->super.drop_document = _drop_document;
    doc->super.count_pages = _count_pages;
    doc->super.load_page = _load_page;
    return DocumentPtr(&doc->super, {ctx});
}

DocumentPtr open_ofd_document(DocumentContext& ctx, const std::filesystem::path& path) {
    // The document keeps a reference to these fonts, so they must outlive it.
    return open_ofd(ctx.get(), path, ctx.fonts());
}

}  // namespace tessavel::prepare
