#pragma once
// Turns an image file into the 3-channel 8-bit picture the networks read.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace tessavel::ocr {

/// The whole file. Throws OcrError saying why it cannot be read (missing, a folder, unreadable).
std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& file);

/// Decodes an image file's bytes to BGR, honouring the EXIF orientation; grey, palette, 16-bit
/// and alpha images become plain 3-channel pictures (transparency over white). Throws OcrError
/// naming `name` when the bytes are no image, are damaged, or state more than `max_pixels`
/// pixels (checked from the header, before decoding).
cv::Mat decode_image(std::span<const std::uint8_t> bytes, const std::string& name, long long max_pixels);

}  // namespace tessavel::ocr
