/*
 * Keeps a tmpfs mounted on a folder for as long as the object lives. A failed mount leaves
 * mounted_ false and its reason in why_not_, and the later steps then do nothing.
 */
#include "tests/reliability/small_disk.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace tessavel::testing {

SmallDisk::SmallDisk(const std::filesystem::path& folder, long bytes) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
        mounted_ = true;
    } else {
        why_not_ = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
    }
}

SmallDisk::~SmallDisk() {
    // Detaching works even while files on the disk are still open, where a plain unmount would
    // fail.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool SmallDisk::make_read_only() {
    return mounted_ && ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace tessavel::testing
