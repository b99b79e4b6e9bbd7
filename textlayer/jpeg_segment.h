#pragma once
// The text layer inside a JPG file: an APP15 application segment of our own, so that the
// work folder keeps one ordinary JPG per page and any viewer shows it as before.
//
// Each segment: FF EF, length, "TSVLTXT\0", version, sequence number, segment count, then a
// piece of the payload. The payload (see layer_codec.h) ends with the CRC-32 of what precedes
// it and is cut into as many segments as it needs, numbered from 0.
//
// The image checksum the payload carries is the CRC-32 of the JPEG's image data: every byte
// of its marker segments before the first scan except APPn and COM (quantisation and Huffman
// tables, frame header, restart interval) followed by every byte from the first SOS marker up
// to and including EOI (all scans with the tables between them). Metadata may change; a
// re-encoded, cropped or otherwise edited image may not.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "textlayer/text_layer.h"

namespace tessavel::textlayer {

/// Returns `jpeg` with `layer` stored in it (after SOI and a leading APP0), replacing any
/// layer stored before. The image data is left byte for byte. Throws IoError when `jpeg` is
/// not a complete baseline or progressive JPEG stream.
std::vector<unsigned char> embed_text_layer(std::span<const unsigned char> jpeg, const TextLayer& layer);

/// The layer stored in `jpeg`, or std::nullopt unless every segment is present and well formed,
/// the version is known, the stored width and height equal the frame's, the image checksum
/// matches the image data and no Exif block (whose orientation could turn the picture without
/// touching it) has been added.
std::optional<TextLayer> read_text_layer(std::span<const unsigned char> jpeg);

}  // namespace tessavel::textlayer
