#pragma once
// The questions and changes a run puts to the file system, in the one form that holds on
// every system. On Windows they take the wide API with system_path(), so folders deeper than
// 260 characters work too: the C library's stat, which std::filesystem uses there, knows
// neither long paths nor their extended form.

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace tessavel {

enum class EntryKind { none, file, folder, other };

/// What stands at `path`. With `follow_links` a link counts as what it points at; without,
/// a link is `other`.
EntryKind entry_kind(const std::filesystem::path& path, bool follow_links = true);

/// Whether anything stands at `path`, a dangling link included.
bool entry_exists(const std::filesystem::path& path);

/// The size of the file at `path`; sets `ec` (and gives 0) when there is no such file.
std::uintmax_t file_size_of(const std::filesystem::path& path, std::error_code& ec);

/// Creates the folder `path` and any missing folders above it. A folder already there is no
/// failure; anything else in the way sets `ec`.
void create_folders(const std::filesystem::path& path, std::error_code& ec);

/// Removes the file (not a folder) at `path`; whether one was removed.
bool remove_file(const std::filesystem::path& path);

/// Whether the files at `a` and `b` hold the same bytes; false when either cannot be read.
bool same_bytes(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace tessavel
