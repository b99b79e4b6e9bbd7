#pragma once
// Real JPEG streams for the text-layer tests, encoded and decoded with libjpeg-turbo.

#include <optional>
#include <vector>

namespace tessavel::testing {

using Bytes = std::vector<unsigned char>;

/// A width x height RGB picture with a few dark bars, encoded at `quality`.
Bytes encode_test_jpeg(int width, int height, int quality = 90, bool progressive = false);

/// The same pixels encoded again at `quality`, as an image editor saving the file would.
Bytes reencode_jpeg(const Bytes& jpeg, int quality);

/// RGB pixels of a JPEG, or nothing when an ordinary decoder rejects it.
std::optional<Bytes> decode_jpeg(const Bytes& jpeg, int* width = nullptr, int* height = nullptr);

/// `jpeg` without its APP15 segments: the page as it was before it carried a text layer.
Bytes strip_app15(const Bytes& jpeg);

/// Copies every APP15 segment of `from` into `to`, right after its SOI: what a program that
/// keeps unknown segments while re-encoding the image does.
Bytes transplant_app15(const Bytes& from, const Bytes& to);

}  // namespace tessavel::testing
