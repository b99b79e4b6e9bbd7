#pragma once
// The names that appear in a folder while a test works: files made and removed again at once
// (as libraries make their temporary files) are seen too.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tessavel::testing {

class FolderWatch {
public:
    /// Watches `folder` (first level only) from now on. Throws std::runtime_error.
    explicit FolderWatch(const std::filesystem::path& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    /// Every name made in the folder, or renamed into it, since the watch began or the last
    /// call, in order (UTF-8). The watch marks its own end with a file it then removes.
    std::vector<std::string> names();

private:
    struct System;
    std::filesystem::path folder_;
    std::unique_ptr<System> system_;
};

}  // namespace tessavel::testing
