#pragma once
// Turns an image file's bytes (ocr/page_image.h) into the 3-channel 8-bit picture the networks
// read.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace tessavel::ocr {

/// Decodes an image file's bytes to BGR, honouring the EXIF orientation; grey, palette, 16-bit
/// and alpha images become plain 3-channel pictures (transparency over white). Throws OcrError
/// naming `name` when the bytes are no image, are damaged, or state more than `max_pixels`
/// pixels (checked from the header, before decoding). Larger photos are decoded reduced by
/// libjpeg (to 1/2 or 1/4 of each side) to within `max_pixels`, up to
/// REDUCIBLE_FACTOR times `max_pixels`; only sequential JPEGs can be reduced so.
inline constexpr long long REDUCIBLE_FACTOR = 8;

/// What decode_image leaves out of the file, for the record: "只识别第 1 页（共 3 页）" for a
/// TIFF of several pages, "只识别第 1 帧（共 12 帧）" for an animated WebP, else "".
std::string left_out_note(std::span<const std::uint8_t> bytes);

cv::Mat decode_image(std::span<const std::uint8_t> bytes, const std::string& name, long long max_pixels);

}  // namespace tessavel::ocr
