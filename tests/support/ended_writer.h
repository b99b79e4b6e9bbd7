#pragma once
// Temporary files as a writer killed before its end leaves them: named by temp_path_beside
// with the process id of a process that has ended since.

#ifndef _WIN32

#include <filesystem>

namespace tessavel::testing {

/// Writes a temporary file beside `final_path` under the name a process that has ended gave it,
/// and returns its path.
std::filesystem::path left_by_an_ended_process(const std::filesystem::path& final_path);

}  // namespace tessavel::testing

#endif
