#include "pdf_convert/folder_scan.h"

#include <algorithm>
#include <system_error>

#include "common/device_names.h"
#include "common/utf8_path.h"
#include "parser/image_files.h"
#include "pdf_convert/prepare.h"

namespace tessavel::pdf_convert {
namespace fs = std::filesystem;

bool is_pdf_name(std::string_view name) {
    if (name.empty() || name.starts_with(SKIP_PREFIX)) return false;
    const std::string ext = parser::extension_of(name);
    return std::find(PDF_EXTS.begin(), PDF_EXTS.end(), ext) != PDF_EXTS.end();
}

namespace {

// Names of the folder's first level, sorted by code point; empty when it cannot be listed.
std::vector<std::string> _sorted_names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(file_name_utf8(it->path()));
    }
    if (ec) return {};
    // Byte order of UTF-8 is code-point order.
    std::sort(names.begin(), names.end());
    return names;
}

bool _is_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);  // follows links
}

}  // namespace

ScanResult scan(const fs::path& folder) {
    ScanResult result;
    for (const std::string& name : _sorted_names(folder)) {
        // A device name is no file to this system, yet the user must hear why it is left out.
        if (!_is_file(folder / path_from_utf8(name)) && !names_a_device(name)) continue;
        if (parser::is_image_name(name)) {
            result.images.push_back(name);
        } else if (is_pdf_name(name)) {
            result.pdfs.push_back(name);
        }
    }
    return result;
}

}  // namespace tessavel::pdf_convert
