#pragma once
// A fresh folder per test, and snapshots that show whether any file of a folder changed.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tessavel::testing {

/// Creates a unique empty folder (its last component is `leaf`) and removes it afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::string& leaf = "chosen");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path root_;
    std::filesystem::path path_;
};

struct EntryState {
    std::string kind;  ///< "file", "dir" or "other"
    std::string bytes;
    std::filesystem::file_time_type mtime;
    unsigned long long inode = 0;
    bool operator==(const EntryState&) const = default;
};

/// Every entry below `folder`, by UTF-8 path relative to it, with content, time and inode;
/// the sub-tree `skip` (a first-level name) is left out when given.
std::map<std::string, EntryState> snapshot(const std::filesystem::path& folder, const std::string& skip = {});

/// Sorted first-level names of a folder.
std::vector<std::string> names_in(const std::filesystem::path& folder);

}  // namespace tessavel::testing
