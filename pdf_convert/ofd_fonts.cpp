/*
 * Finds installed Chinese fonts to stand in for a document's fonts and loads them into MuPDF. A
 * font's name and family are reduced to a style, the style and weight to a list of files present
 * on this machine, best match first, and SystemFonts opens that list in order until one loads.
 * What it loads stays in loaded_ until the object is destroyed, so the context must outlive it.
 */
#include "pdf_convert/ofd_fonts.h"

#include <array>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "common/utf8_path.h"
#include "pdf_convert/mupdf_guard.h"

namespace tessavel::pdf_convert {
namespace fs = std::filesystem;

namespace {

struct KnownFile {
    FontStyle style;
    bool bold;
    const char* name;
    int index;
};

// Windows' own files first, then Debian's fonts-noto-cjk (face 2 of each collection is the
// simplified Chinese one).
constexpr std::array<KnownFile, 13> KNOWN_FILES{{
    {FontStyle::song, false, "simsun.ttc", 0},
    {FontStyle::song, false, "simsun.ttf", 0},
    {FontStyle::hei, false, "simhei.ttf", 0},
    {FontStyle::hei, false, "msyh.ttc", 0},
    {FontStyle::kai, false, "simkai.ttf", 0},
    {FontStyle::fang_song, false, "simfang.ttf", 0},
    {FontStyle::hei, true, "msyhbd.ttc", 0},
    {FontStyle::song, true, "NotoSerifCJK-Bold.ttc", 2},
    {FontStyle::song, false, "NotoSerifCJK-Regular.ttc", 2},
    {FontStyle::hei, true, "NotoSansCJK-Bold.ttc", 2},
    {FontStyle::hei, false, "NotoSansCJK-Regular.ttc", 2},
    {FontStyle::kai, false, "ukai.ttc", 0},
    {FontStyle::fang_song, false, "NotoSerifCJK-Regular.ttc", 2},
}};

std::vector<fs::path> _font_folders() {
#ifdef _WIN32
    wchar_t windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    // The call returns 0 on failure and the size it needs when the buffer is too small; both fall
    // through to the usual path.
    if (n > 0 && n < MAX_PATH) return {fs::path(windows) / L"Fonts"};
    return {fs::path(L"C:\\Windows\\Fonts")};
#else
    return {"/usr/share/fonts/opentype/noto", "/usr/share/fonts/truetype/arphic", "/usr/local/share/fonts"};
#endif
}

bool _contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
    for (const std::string_view w : words) {
        if (text.find(w) != std::string_view::npos) return true;
    }
    return false;
}

bool _is_file(const fs::path& path) {
    std::error_code ec;
    // With the error code, a missing or unreadable path counts as no file instead of throwing.
    return fs::is_regular_file(path, ec);
}

}  // namespace

FontStyle style_of(std::string_view font_name, std::string_view family) {
    // The family decides only when the font name matches no style: "Arial" with family "Song"
    // gives hei.
    for (const std::string_view name : {font_name, family}) {
        // Must come before the song test, since "仿宋" contains "宋" and "FangSong" contains "Song".
        if (_contains_any(name, {"仿宋", "FangSong", "Fangsong", "fangsong"})) return FontStyle::fang_song;
        if (_contains_any(name, {"楷", "Kai", "kai"})) return FontStyle::kai;
        if (_contains_any(name, {"黑", "Hei", "hei", "Sans", "Arial", "Helvetica", "Gothic"})) return FontStyle::hei;
        if (_contains_any(name, {"宋", "Song", "song", "Ming", "Serif", "Times"})) return FontStyle::song;
    }
    return FontStyle::song;
}

std::vector<FontFace> substitute_faces(FontStyle style, bool bold) {
    std::vector<FontFace> faces;
    const auto add = [&](bool want_style, bool want_bold) {
        for (const fs::path& folder : _font_folders()) {
            for (const KnownFile& known : KNOWN_FILES) {
                // With want_style false this takes the faces of the other styles, not of every
                // style.
                if ((known.style == style) != want_style || known.bold != want_bold) continue;
                const fs::path file = folder / known.name;
                bool listed = false;
                // NotoSerifCJK-Regular.ttc face 2 stands in the table under both song and
                // fang_song, so a later pass can meet it again.
                for (const FontFace& f : faces) listed = listed || (f.file == file && f.index == known.index);
                if (!listed && _is_file(file)) faces.push_back({file, known.index});
            }
        }
    };
    // Style outranks weight: bold kai tries a regular kai before a bold face of another style. The
    // last two passes ignore `bold` and put regular faces first.
    add(true, bold);
    add(true, !bold);
    add(false, false);
    add(false, true);
    return faces;
}

SystemFonts::~SystemFonts() {
    for (auto& [key, font] : loaded_) {
        if (font) fz_drop_font(ctx_, font);
    }
}

fz_font* SystemFonts::substitute(FontStyle style, bool bold) {
    for (const FontFace& face : substitute_faces(style, bold)) {
        const auto key = std::make_pair(path_to_utf8(face.file), face.index);
        auto found = loaded_.find(key);
        if (found == loaded_.end()) {
            fz_font* font = nullptr;
            try {
                font = guarded(ctx_, fz_new_font_from_file, static_cast<const char*>(nullptr), key.first.c_str(),
                               face.index, 0);
            } catch (const PdfError&) {
                // A damaged or unreadable font file: the next candidate serves.
            }
            // A failed load is stored too, as null, so a damaged file is opened once and then
            // passed over in later calls.
            found = loaded_.emplace(key, font).first;
        }
        if (found->second) return found->second;
    }
    return nullptr;
}

}  // namespace tessavel::pdf_convert
