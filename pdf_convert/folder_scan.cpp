/*
 * Sorts the names directly inside a folder into images, PDFs and OFDs. An entry must be a file or
 * bear a device name to be considered; after that its name alone decides, and its content is not
 * opened.
 */
#include "pdf_convert/folder_scan.h"

#include <algorithm>
#include <system_error>

#include "common/device_names.h"
#include "common/file_system.h"
#include "common/image_files.h"
#include "common/utf8_path.h"

namespace tessavel::pdf_convert {
namespace fs = std::filesystem;

namespace {

template <std::size_t N>
bool _has_extension(std::string_view name, const std::array<std::string_view, N>& exts) {
    // The prefix is tested first, so "_a.pdf" is refused whatever its extension.
    if (name.empty() || name.starts_with(SKIP_PREFIX)) return false;
    const std::string ext = extension_of(name);
    return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

}  // namespace

bool is_pdf_name(std::string_view name) { return _has_extension(name, PDF_EXTS); }

bool is_ofd_name(std::string_view name) { return _has_extension(name, OFD_EXTS); }

namespace {

bool _is_file(const fs::path& path) { return entry_kind(path) == EntryKind::file; }

}  // namespace

ScanResult scan(const fs::path& folder) {
    ScanResult result;
    std::error_code ec;
    for (const std::string& name : list_names(folder, ec)) {
        // A device name is no file to this system, yet the user must hear why it is left out.
        if (!_is_file(folder / path_from_utf8(name)) && !names_a_device(name)) continue;
        // The first test that accepts a name wins, so a name lands in one list at most, and one
        // that no test accepts is left out silently.
        if (is_image_name(name)) {
            result.images.push_back(name);
        } else if (is_pdf_name(name)) {
            result.pdfs.push_back(name);
        } else if (is_ofd_name(name)) {
            result.ofds.push_back(name);
        }
    }
    return result;
}

}  // namespace tessavel::pdf_convert
