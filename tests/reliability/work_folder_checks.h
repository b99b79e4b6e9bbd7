#pragma once
// Checks that a folder holds only complete files under final names.

#include <filesystem>

namespace tessavel::testing {

/// A JPEG file that begins with its start marker and ends with its end marker.
bool is_complete_jpeg(const std::filesystem::path& path);

/// Fails the current test for every temporary name ("_…part") below `folder`.
void expect_no_temporary_files(const std::filesystem::path& folder);

}  // namespace tessavel::testing
