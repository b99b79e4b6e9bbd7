#pragma once
// A page image as the engine receives it: its file read from disk once, whole, and only when its
// header shows an image of an accepted kind.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tessavel::ocr {

/// No accepted image comes near this size: 100 megapixels of 16-bit RGBA, stored
/// uncompressed, take 800 MB.
inline constexpr std::uintmax_t MAX_IMAGE_FILE_BYTES = 1ULL << 30;

/// The whole file of an image. Its header is read first: a file that is no image of an
/// accepted kind, or larger than MAX_IMAGE_FILE_BYTES, is refused before the rest is read.
/// An empty file gives no bytes (decode_image says why). Throws OcrError saying why it cannot
/// be read (missing, a folder, unreadable, not an image, too large).
std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& file);

/// One page image: the file's path, which names it in messages and records, and its bytes.
/// Whoever makes it reads the file; whoever receives it reads the bytes.
struct PageImage {
    std::filesystem::path path;
    std::vector<std::uint8_t> bytes;
};

/// The page image of `file`, its bytes read by read_file_bytes. Throws as read_file_bytes.
PageImage read_page_image(const std::filesystem::path& file);

}  // namespace tessavel::ocr
