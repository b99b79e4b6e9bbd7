#pragma once
// Writing files so that nothing half-written ever stands under a final name, also when the
// process is killed mid-write: content goes to a temporary name beside the target first and
// is renamed onto the target only when complete.

#include <filesystem>
#include <string_view>

namespace tessavel {

/// A fresh temporary name in the folder of `final_path`. It begins with "_" and ends in
/// ".part", so no listing takes it for an image, a PDF or a workbook.
std::filesystem::path temp_path_beside(const std::filesystem::path& final_path);

/// Renames `temp` onto `final_path`, replacing a file there. A file there that may not be
/// written (read-only) is left unchanged. On failure removes `temp` and throws IoError
/// carrying the system's error text.
void commit_temp_file(const std::filesystem::path& temp, const std::filesystem::path& final_path);

/// Writes `bytes` to `final_path` through a temporary name. Throws IoError.
void write_file_atomically(const std::filesystem::path& final_path, std::string_view bytes);

/// Copies the file `source` to `target` through a temporary name, keeping the source's
/// modification time. Throws IoError carrying the system's error text.
void copy_file_keeping_times(const std::filesystem::path& source, const std::filesystem::path& target);

/// Copies as copy_file_keeping_times does unless something already stands at `target`, which
/// is then kept as it is. Returns whether a copy was made. Throws IoError.
bool copy_unless_exists(const std::filesystem::path& source, const std::filesystem::path& target);

/// Removes from `folder` (first level only) the temporary files of writers that no longer run:
/// leftovers of a process killed mid-write. Files of a live process, this one included, and
/// every name not made by temp_path_beside stay. Returns how many were removed.
int remove_stale_temp_files(const std::filesystem::path& folder);

}  // namespace tessavel
