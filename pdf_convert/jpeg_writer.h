#pragma once
// Encodes an RGB raster as a JPEG file (libjpeg-turbo) through a temporary name.

#include <filesystem>

#include "pdf_convert/page_renderer.h"
#include "textlayer/text_layer.h"

namespace tessavel::pdf_convert {

inline constexpr int JPEG_QUALITY = 90;

/// Writes `raster`, three components to a pixel, as a baseline JPEG at `path`, replacing a file there only once the whole
/// file is written; `layer`, when given, is stored inside the file. Throws PdfError when
/// encoding fails, IoError when writing fails.
void write_jpeg(const textlayer::RasterView& raster, const std::filesystem::path& path,
                const textlayer::TextLayer* layer = nullptr);

}  // namespace tessavel::pdf_convert
