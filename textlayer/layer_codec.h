#pragma once
// The byte form of a text layer, independent of where it is stored. Little-endian:
//   u32 width, u32 height, u32 image checksum,
//   u32 invisible, u32 tilted, u32 sideways, u32 uninked,
//   u32 box count, then per box: u8 point count, per point f32 x and f32 y,
//                                u32 text length, text (UTF-8), f32 score.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "textlayer/text_layer.h"

namespace tessavel::textlayer {

struct EncodedLayer {
    TextLayer layer;
    std::uint32_t image_checksum = 0;
};

std::vector<unsigned char> encode_layer(const TextLayer& layer, std::uint32_t image_checksum);

/// std::nullopt for bytes that are cut short, carry trailing bytes or break a limit.
std::optional<EncodedLayer> decode_layer(std::span<const unsigned char> bytes);

}  // namespace tessavel::textlayer
