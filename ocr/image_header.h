#pragma once
// Image dimensions read from a file's header alone, so that oversized images can be refused
// before a decoder allocates memory for them.

#include <cstdint>
#include <optional>
#include <span>

namespace tessavel::ocr {

enum class ImageFormat { unknown, jpeg, png, bmp, tiff, webp };

struct ImageHeader {
    ImageFormat format = ImageFormat::unknown;
    /// Present when the header could be read; absent for unknown or damaged headers.
    std::optional<long long> width;
    std::optional<long long> height;
    /// False when the data visibly ends early (a JPEG without its end marker).
    bool complete = true;
    /// A sequential (not progressive) JPEG: libjpeg can decode it reduced without holding
    /// the whole picture's coefficients.
    bool reducible = false;
};

/// Recognises the format by its signature and reads the stated width and height.
ImageHeader read_image_header(std::span<const std::uint8_t> bytes);

}  // namespace tessavel::ocr
