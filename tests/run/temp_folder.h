#pragma once
// A fresh folder under the system's temporary folder, removed with its content at the end.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "common/utf8_path.h"

namespace tessavel::testing_support {

class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("tessavel_run_" + std::to_string(seed()) + "_" +
                                                          std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view utf8_name) const { return path_ / path_from_utf8(utf8_name); }

    /// Writes a small file and returns its path.
    std::filesystem::path write(std::string_view utf8_name, std::string_view content = "data") const {
        const std::filesystem::path file = *this / utf8_name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace tessavel::testing_support
