#pragma once
// Checks that a folder holds only complete files under final names.

#include <filesystem>

#include "common/fixed_names.h"
#include "common/utf8_path.h"

namespace tessavel::testing {

/// The fixed names below a chosen folder, as paths.
inline const std::filesystem::path WORK = path_from_utf8(WORK_DIR);
inline const std::filesystem::path UNKNOWN = path_from_utf8(UNKNOWN_DIR);
inline const std::filesystem::path WORKBOOK = path_from_utf8(OUT_XLSX);

/// A JPEG file that begins with its start marker and ends with its end marker.
bool is_complete_jpeg(const std::filesystem::path& path);

/// Fails the current test for every temporary name ("_…part") below `folder`.
void expect_no_temporary_files(const std::filesystem::path& folder);

}  // namespace tessavel::testing
