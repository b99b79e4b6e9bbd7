#pragma once
// What the fuzz targets share: a scratch folder per process, file helpers, and the check that
// turns a broken promise into a crash libFuzzer reports.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tessavel::fuzz {

/// A fresh folder below the system's temporary folder (on a RAM disk where there is one),
/// removed when the process ends normally.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view leaf);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    /// Removes everything inside the folder, keeping the folder.
    void clear() const;

private:
    std::filesystem::path root_;
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);
std::string read_file(const std::filesystem::path& path);

/// Aborts with `what` when `ok` is false, so the input is kept as a crash.
void require(bool ok, std::string_view what);

}  // namespace tessavel::fuzz
