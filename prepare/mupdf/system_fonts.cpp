/*
 * Picks installed fonts to stand in for ones a document names but does not embed, and loads them
 * without copying the files. A font name is reduced to a style, the style to an ordered list of
 * faces present on disk, and the first face that loads is used. File mappings are shared by the
 * whole process under a lock, while loaded faces are kept per MuPDF context. The fonts point into
 * the mappings, so a mapping must outlive every font made from it.
 */
#include "prepare/mupdf/system_fonts.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/utf8_path.h"

namespace tessavel::prepare {
namespace fs = std::filesystem;

namespace {

struct KnownFile {
    FontStyle style;
    bool bold;
    const char* name;
    // Face number inside a .ttc collection; 0 for a file with a single face.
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
    // On success the call returns the length without the terminator; when the buffer is too small
    // it returns the size needed, which is why n must also be below MAX_PATH.
    if (n > 0 && n < MAX_PATH) return {fs::path(windows) / L"Fonts"};
    return {fs::path(L"C:\\Windows\\Fonts")};
#else
    return {"/usr/share/fonts/opentype/noto", "/usr/share/fonts/truetype/arphic", "/usr/local/share/fonts"};
#endif
}

// The search is case-sensitive, so callers list each spelling they want to match.
bool _contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
    for (const std::string_view w : words) {
        if (text.find(w) != std::string_view::npos) return true;
    }
    return false;
}

bool _is_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

// The font name goes through all four tests before the family is looked at, so the family decides
// only when the name matches nothing. The order of tests matters: 仿宋 contains 宋 and must be caught
// before the song test, and "MS Sans Serif" gives hei because Sans is tried before Serif.
FontStyle style_of(std::string_view font_name, std::string_view family) {
    for (const std::string_view name : {font_name, family}) {
        if (_contains_any(name, {"仿宋", "FangSong", "Fangsong", "fangsong"})) return FontStyle::fang_song;
        if (_contains_any(name, {"楷", "Kai", "kai"})) return FontStyle::kai;
        if (_contains_any(name, {"黑", "Hei", "hei", "Sans", "Arial", "Helvetica", "Gothic"})) return FontStyle::hei;
        if (_contains_any(name, {"宋", "Song", "song", "Ming", "Serif", "Times"})) return FontStyle::song;
    }
    return FontStyle::song;
}

// Four passes set the order: right style and weight, right style in the other weight, then other
// styles regular before bold, whatever `bold` says. With all the Noto files and ukai.ttc installed
// on Debian, bold song gives Serif Bold, Serif Regular, Sans Regular, ukai, Sans Bold.
std::vector<FontFace> substitute_faces(FontStyle style, bool bold) {
    std::vector<FontFace> faces;
    const auto add = [&](bool want_style, bool want_bold) {
        for (const fs::path& folder : _font_folders()) {
            for (const KnownFile& known : KNOWN_FILES) {
                if ((known.style == style) != want_style || known.bold != want_bold) continue;
                const fs::path file = folder / known.name;
                bool listed = false;
                // The table lists NotoSerifCJK-Regular under both song and fang_song, so a later
                // pass can meet a face that is already in the list.
                for (const FontFace& f : faces) listed = listed || (f.file == file && f.index == known.index);
                if (!listed && _is_file(file)) faces.push_back({file, known.index});
            }
        }
    };
    add(true, bold);
    add(true, !bold);
    add(false, false);
    add(false, true);
    return faces;
}

#ifdef _WIN32
MappedFile::MappedFile(const fs::path& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    // An empty file cannot be mapped, so it takes the same path as a failure and leaves data_ null
    // and size_ 0.
    const HANDLE mapping = GetFileSizeEx(file, &size) && size.QuadPart > 0
                               ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)
                               : nullptr;
    // The mapping object keeps the file open by itself, so this handle can go whether or not the
    // mapping succeeded.
    CloseHandle(file);
    if (!mapping) return;
    data_ = static_cast<const unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    CloseHandle(mapping);  // the view keeps the mapping
    if (data_) size_ = static_cast<std::size_t>(size.QuadPart);
}

MappedFile::~MappedFile() {
    if (data_) UnmapViewOfFile(data_);
}
#else
MappedFile::MappedFile(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // mmap refuses a length of 0, so an empty file leaves the object empty, as a failed open does.
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        void* data = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED) {
            data_ = static_cast<const unsigned char*>(data);
            size_ = static_cast<std::size_t>(st.st_size);
        }
    }
    // The mapping stays valid after its descriptor is closed.
    close(fd);
}

MappedFile::~MappedFile() {
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
}
#endif

// The lock is held while the file is mapped, so two threads asking for the same file get one
// mapping. Each object sits behind a unique_ptr, so the returned reference stays good as the map
// grows. A file that could not be mapped is remembered as an empty object and not tried again.
const MappedFile& mapped_font_file(const fs::path& file) {
    static std::mutex mutex;
    static std::map<fs::path, std::unique_ptr<MappedFile>> files;
    const std::lock_guard lock(mutex);
    std::unique_ptr<MappedFile>& mapped = files[file];
    if (!mapped) mapped = std::make_unique<MappedFile>(file);
    return *mapped;
}

fz_font* font_from_mapped(fz_context* ctx, const MappedFile& file, int index, const char* name) {
    if (!file.data()) return nullptr;
    fz_buffer* shared = nullptr;
    fz_font* font = nullptr;
    // MuPDF reports errors by longjmp; fz_var keeps the values assigned inside fz_try readable in
    // the blocks after it.
    fz_var(shared);
    fz_var(font);
    fz_try(ctx) {
        shared = fz_new_buffer_from_shared_data(ctx, file.data(), file.size());
        font = fz_new_font_from_buffer(ctx, name, shared, index, 0);
    }
    fz_always(ctx) { fz_drop_buffer(ctx, shared); }  // the font keeps its own reference
    fz_catch(ctx) { font = nullptr; }  // a damaged or unreadable font file: the next candidate serves
    return font;
}

// The disk is searched again on each call; only the loading is cached, by path and face index. A
// face that fails is stored as a null pointer, so later calls pass over it without another
// attempt.
fz_font* SystemFonts::substitute(FontStyle style, bool bold) {
    for (const FontFace& face : substitute_faces(style, bold)) {
        const auto key = std::make_pair(path_to_utf8(face.file), face.index);
        auto found = loaded_.find(key);
        if (found == loaded_.end()) {
            fz_font* font = font_from_mapped(ctx_, mapped_font_file(face.file), face.index, nullptr);
            found = loaded_.emplace(key, FontPtr(font, {ctx_})).first;
        }
        if (found->second) return found->second.get();
    }
    return nullptr;
}

}  // namespace tessavel::prepare
