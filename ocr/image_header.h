#pragma once
// Image dimensions read from a file's header alone, so that oversized images can be refused
// before a decoder allocates memory for them.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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
    /// Pages of a TIFF, frames of an animated WebP, as far as the data shows; 1 for a still.
    int frames = 1;
    /// An animated WebP: its pictures stand in frame chunks, which the decoder does not read.
    bool animated = false;
};

/// Recognises the format by its signature and reads the stated width and height.
ImageHeader read_image_header(std::span<const std::uint8_t> bytes);

/// The first frame of an animated WebP as a still WebP file of its own, which a decoder of
/// stills reads; empty when there is no whole frame.
std::vector<std::uint8_t> first_webp_frame(std::span<const std::uint8_t> bytes);

}  // namespace tessavel::ocr
