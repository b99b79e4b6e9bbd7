#pragma once
// Images read and written by the tests through the path itself: OpenCV's own file calls take
// narrow names, which Windows reads in its ANSI code page, so Chinese sample names fail there.

#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace tessavel::ocr::testing {

/// The image at `path` decoded with cv::imread's `flags`; empty when it cannot be read.
cv::Mat read_image(const std::filesystem::path& path, int flags = 1 /* cv::IMREAD_COLOR */);

/// Encodes `image` in `format` (an extension such as ".png", with cv::imwrite's `params`) and
/// writes it to `path`. Throws std::runtime_error when it cannot.
void write_image(const std::filesystem::path& path, const cv::Mat& image, const std::string& format,
                 const std::vector<int>& params = {});

}  // namespace tessavel::ocr::testing
