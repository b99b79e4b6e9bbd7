#pragma once
// Encodes an RGB raster as a JPEG file (libjpeg-turbo) through a temporary name.

#include <filesystem>

#include "prepare/mupdf/page_renderer.h"
#include "textlayer/text_layer.h"

namespace tessavel::prepare {

inline constexpr int JPEG_QUALITY = 90;

/// Writes `raster`, three components to a pixel, as a baseline JPEG at `path`, replacing a file there only once the whole
/// file is written; `layer`, when given, is stored inside the file. Throws DocumentError when
/// encoding fails, IoError when writing fails.
void write_jpeg(const textlayer::RasterView& raster, const std::filesystem::path& path,
                const textlayer::TextLayer* layer = nullptr);

}  // namespace tessavel::prepare
