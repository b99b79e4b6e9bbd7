#pragma once
// A small RAM disk mounted on a folder for one test: a disk that fills up, or a read-only one.
// Needs the right to mount (root with CAP_SYS_ADMIN); tests skip when it is missing.

#include <filesystem>
#include <string>

namespace tessavel::testing {

class SmallDisk {
public:
    /// Mounts a tmpfs of `bytes` on `folder` (created when missing). mounted() tells whether
    /// it worked; why_not() says why it did not.
    SmallDisk(const std::filesystem::path& folder, long bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_not_; }

    /// Makes the disk read-only; false when the system refuses.
    bool make_read_only();

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string why_not_;
};

}  // namespace tessavel::testing
