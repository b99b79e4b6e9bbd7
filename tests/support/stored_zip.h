#pragma once
// A zip archive of named parts, stored without compression: hand-made workbooks for the
// tests and the fuzz target.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavel::testing {

using ZipPart = std::pair<std::string, std::string_view>;  ///< name inside the archive, bytes

/// Writes `parts` in order as a new archive at `path`; false when libzip fails.
bool write_stored_zip(const std::filesystem::path& path, const std::vector<ZipPart>& parts);

}  // namespace tessavel::testing
