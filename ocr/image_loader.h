#pragma once
// Turns an image file into the 3-channel 8-bit picture the networks read.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace tessavel::ocr {

/// No accepted image comes near this size: 100 megapixels of 16-bit RGBA, stored
/// uncompressed, take 800 MB.
inline constexpr std::uintmax_t MAX_IMAGE_FILE_BYTES = 1ULL << 30;

/// The whole file of an image. Its header is read first: a file that is no image of an
/// accepted kind, or larger than MAX_IMAGE_FILE_BYTES, is refused before the rest is read.
/// An empty file gives no bytes (decode_image says why). Throws OcrError saying why it cannot
/// be read (missing, a folder, unreadable, not an image, too large).
std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& file);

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
