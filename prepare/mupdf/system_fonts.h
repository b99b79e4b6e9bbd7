#pragma once
// The system's own Chinese fonts, for text that names a font without embedding it (OFD text;
// on Windows a PDF's too): found by their file names in the system's font folders (Windows'
// 宋体, 黑体, 楷体, 仿宋 files; Debian's Noto CJK files), with no setting.

#include <mupdf/fitz.h>

#include <filesystem>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "prepare/mupdf/mupdf_handles.h"

namespace tessavel::prepare {

/// The look a font name asks for.
enum class FontStyle { song, hei, kai, fang_song };

/// 黑体, 雅黑, Hei, Sans, Arial … give hei; 楷 and Kai give kai; 仿宋 and FangSong give
/// fang_song; anything else (宋体, Times, Courier, a name we do not know) gives song.
FontStyle style_of(std::string_view font_name, std::string_view family);

struct FontFace {
    std::filesystem::path file;
    int index = 0;  ///< face inside a collection (.ttc)
};

/// Installed faces that can stand in for a font of `style`, best first: the faces of that
/// style, then those of the others, so that any Chinese font on the machine serves.
std::vector<FontFace> substitute_faces(FontStyle style, bool bold);

/// A file mapped read-only into memory; empty when it cannot be.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

/// The one mapping of a font file for the whole process, made on first use and never undone:
/// the fonts of every context and document point into it for as long as they live. Safe from
/// any thread.
const MappedFile& mapped_font_file(const std::filesystem::path& file);

/// Face `index` of a mapped font file, named `name` (may be null), pointing into the mapping;
/// nullptr when the file holds no such face. Takes MuPDF's own error path only, so it may be
/// called from inside MuPDF's callbacks.
fz_font* font_from_mapped(fz_context* ctx, const MappedFile& file, int index, const char* name);

/// The system faces loaded so far, shared by every document of one MuPDF context. The font
/// files are tens of megabytes each: they are mapped, not read (mapped_font_file), so FreeType
/// touches only the glyphs a page draws, and each face loads once a context. The context must
/// outlive it.
class SystemFonts {
public:
    explicit SystemFonts(fz_context* ctx) : ctx_(ctx) {}
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;

    /// The first face of substitute_faces that loads; nullptr when none does. Borrowed.
    fz_font* substitute(FontStyle style, bool bold);

private:
    fz_context* ctx_;
    std::map<std::pair<std::string, int>, FontPtr> loaded_;  // empty: tried, did not load
};

}  // namespace tessavel::prepare
