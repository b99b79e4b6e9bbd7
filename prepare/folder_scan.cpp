/*
 * Sorts a folder's first-level names into one list per type. scan gathers the names and scan_names
 * classifies them, appending as it goes, so each list keeps the order of its input. A name that
 * fits no rule is left out.
 */
#include "prepare/folder_scan.h"

#include <system_error>

#include "common/device_names.h"
#include "common/file_system.h"
#include "common/input_files.h"
#include "common/utf8_path.h"
#include "prepare/document_kinds.h"

namespace tessavel::prepare {
namespace fs = std::filesystem;

namespace {

bool _is_file(const fs::path& path) { return entry_kind(path) == EntryKind::file; }

}  // namespace

ScanResult scan(const fs::path& folder) {
    std::error_code ec;
    return scan_names(folder, list_names(folder, ec));
}

ScanResult scan_names(const fs::path& folder, std::span<const std::string> names) {
    ScanResult result;
    for (const std::string& name : names) {
        // A device name is no file to this system, yet the user must hear why it is left out.
        const fs::path file = folder / path_from_utf8(name);
        if (!_is_file(file) && !names_a_device(name)) continue;
        // Kinds are asked before images, so a TIFF taken as paged lands in `tiffs`, while one of a
        // single page falls through to is_image_name.
        if (const DocumentKind* kind = document_kind_of(file, name)) {
            (result.*kind->scanned).push_back(name);
        } else if (is_image_name(name)) {
            result.images.push_back(name);
        } else if (is_xml_name(name)) {
            result.xmls.push_back(name);
        } else if (is_zip_name(name)) {
            result.zips.push_back(name);
        }
    }
    return result;
}

}  // namespace tessavel::prepare
