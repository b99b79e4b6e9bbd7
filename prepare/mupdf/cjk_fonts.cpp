/*
 * Hooks the system's Chinese faces into MuPDF's font lookup on Windows; elsewhere the call does
 * nothing.
 */
#include "prepare/mupdf/cjk_fonts.h"

#ifdef _WIN32
#include "prepare/mupdf/system_fonts.h"
#endif

namespace tessavel::prepare {

#ifdef _WIN32
namespace {

fz_font* _system_cjk_font(fz_context* ctx, const char* name, int ordering, int serif) {
    // Japanese and Korean text keeps MuPDF's own font: these are Chinese faces.
    if (ordering != FZ_ADOBE_GB && ordering != FZ_ADOBE_CNS) return nullptr;
    const FontStyle style = style_of(name ? name : "", serif ? "Song" : "Hei");
    for (const FontFace& face : substitute_faces(style, false)) {
        // Faces are tried in order and the first that loads is used. If none does, the nullptr
        // below sends MuPDF back to its built-in font.
        if (fz_font* font = font_from_mapped(ctx, mapped_font_file(face.file), face.index, name)) return font;
    }
    return nullptr;
}

}  // namespace
#endif

void use_system_cjk_fonts(fz_context* ctx) {
#ifdef _WIN32
    fz_install_load_system_font_funcs(ctx, nullptr, _system_cjk_font, nullptr);
#else
    (void)ctx;
#endif
}

}  // namespace tessavel::prepare
