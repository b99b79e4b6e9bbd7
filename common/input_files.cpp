/*
 * Sorts names into kinds by extension and lists the names in a folder. The is_..._name functions
 * share one rule, _has_extension, and differ just in the table they pass. list_names takes raw
 * names from the platform's _read_names, then sorts them; list_image_names filters that result.
 * Entries are not opened, so a folder called "a.pdf" counts as a PDF name.
 */
#include "common/input_files.h"

#include <algorithm>

#include "common/utf8_path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tessavel {
namespace fs = std::filesystem;

std::string extension_of(std::string_view name) {
    const std::size_t first_other = name.find_first_not_of('.');
    if (first_other == std::string_view::npos) return {};
    const std::size_t dot = name.rfind('.');
    // The last dot counts if it comes after the first character that is not a dot: "scan.v2.PDF"
    // gives ".pdf", while ".jpg" gives nothing.
    if (dot == std::string_view::npos || dot < first_other) return {};
    std::string ext(name.substr(dot));
    for (char& c : ext) {
        // Changing just A to Z leaves the bytes of multi-byte UTF-8 characters intact.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

namespace {

template <std::size_t N>
bool _has_extension(std::string_view name, const std::array<std::string_view, N>& exts) {
    // The prefix is tested before the extension, so "_scan.jpg" belongs to no kind. A name without
    // an extension gives an empty string, which matches no table entry.
    if (name.empty() || name.starts_with(SKIP_PREFIX)) return false;
    const std::string ext = extension_of(name);
    return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

#ifdef _WIN32
// MinGW's directory listing stops at 260 characters; the wide API with the extended form
// does not.
void _read_names(const fs::path& folder, std::vector<std::string>& names, std::error_code& ec) {
    WIN32_FIND_DATAW found{};
    const fs::path pattern = system_path(folder / L"*");
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                           nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        // A drive's empty root has not even "." to find.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        }
        return;
    }
    // The first search call has already filled `found`, so the entry is handled before asking for
    // the next.
    do {
        const std::wstring_view name(found.cFileName);
        if (name != L"." && name != L"..") names.push_back(path_to_utf8(fs::path(name)));
    } while (FindNextFileW(search, &found));
    // The loop ends both at the end of the folder and on an error; the last error tells them
    // apart. It has to be read before FindClose, which may overwrite it.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    }
    FindClose(search);
}
#else
void _read_names(const fs::path& folder, std::vector<std::string>& names, std::error_code& ec) {
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(file_name_utf8(it->path()));
    }
}
#endif

}  // namespace

bool is_image_name(std::string_view name) { return _has_extension(name, IMG_EXTS); }

bool is_tiff_name(std::string_view name) { return _has_extension(name, TIFF_EXTS); }

bool is_pdf_name(std::string_view name) { return _has_extension(name, PDF_EXTS); }

bool is_ofd_name(std::string_view name) { return _has_extension(name, OFD_EXTS); }

bool is_xml_name(std::string_view name) { return _has_extension(name, XML_EXTS); }

bool is_zip_name(std::string_view name) { return _has_extension(name, ZIP_EXTS); }

std::vector<std::string> list_names(const fs::path& folder, std::error_code& ec) {
    std::vector<std::string> names;
    ec.clear();
    _read_names(folder, names, ec);
    // Names read before a failure are dropped, so callers get a full listing or none.
    if (ec) return {};
    // Byte order of UTF-8 is code-point order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> list_image_names(const fs::path& folder, std::error_code& ec) {
    std::vector<std::string> names = list_names(folder, ec);
    // After a failed listing there is nothing to filter, and `ec` still holds the reason.
    std::erase_if(names, [](const std::string& name) { return !is_image_name(name); });
    return names;
}

}  // namespace tessavel
