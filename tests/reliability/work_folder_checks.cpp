/*
 * Two checks on what a run leaves on disk: one looks at the first and last bytes of a JPEG, the
 * other walks a folder tree and reports names of unfinished files as test failures.
 */
#include "tests/reliability/work_folder_checks.h"

#include <gtest/gtest.h>

#include <system_error>

#include "common/utf8_path.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::testing {
namespace fs = std::filesystem;

bool is_complete_jpeg(const fs::path& path) {
    const std::string bytes = read_bytes(path);
    // Four bytes are the least that hold both markers without overlap, and the length test comes
    // first so that size() - 2 cannot wrap around on an empty file.
    return bytes.size() >= 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 &&
           bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
}

void expect_no_temporary_files(const fs::path& folder) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = file_name_utf8(it->path());
        EXPECT_FALSE(name.starts_with("_") && name.ends_with(".part")) << "left behind: " << path_to_utf8(it->path());
    }
}

}  // namespace tessavel::testing
