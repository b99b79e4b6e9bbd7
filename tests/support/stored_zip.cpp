/*
 * Adds each part to a new libzip archive as a stored entry and reports any failure to open, add or
 * close as false. The parts are only views, and libzip reads them when the archive is closed, so
 * their bytes must live until the function returns.
 */
#include "tests/support/stored_zip.h"

#include <zip.h>

#include "common/utf8_path.h"

namespace tessavel::testing {

bool write_stored_zip(const std::filesystem::path& path, const std::vector<ZipPart>& parts) {
    int error = 0;
    zip_t* archive = zip_open(path_to_utf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // With the overwrite flag a repeated name replaces the earlier entry, so the last part of
        // that name wins.
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // A failed add leaves the source with the caller, so it is freed before the archive is
            // discarded.
            if (source) zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    return zip_close(archive) == 0;
}

}  // namespace tessavel::testing
