#include "pdf_convert/cjk_fonts.h"

#ifdef _WIN32
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "pdf_convert/ofd_fonts.h"
#endif

namespace tessavel::pdf_convert {

#ifdef _WIN32
namespace {

// Mapped once for the whole process and never unmapped: the fonts of every context and
// document point into these files for as long as they live.
const MappedFile& _mapped(const std::filesystem::path& file) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<MappedFile>> files;
    const std::lock_guard lock(mutex);
    std::unique_ptr<MappedFile>& mapped = files[file];
    if (!mapped) mapped = std::make_unique<MappedFile>(file);
    return *mapped;
}

fz_font* _system_cjk_font(fz_context* ctx, const char* name, int ordering, int serif) {
    // Japanese and Korean text keeps MuPDF's own font: these are Chinese faces.
    if (ordering != FZ_ADOBE_GB && ordering != FZ_ADOBE_CNS) return nullptr;
    const FontStyle style = style_of(name ? name : "", serif ? "Song" : "Hei");
    for (const FontFace& face : substitute_faces(style, false)) {
        if (fz_font* font = font_from_mapped(ctx, _mapped(face.file), face.index, name)) return font;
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

}  // namespace tessavel::pdf_convert
