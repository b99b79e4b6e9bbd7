#pragma once
// Encodes an RGB raster as a JPEG file (libjpeg-turbo) through a temporary name.

#include <filesystem>

#include "pdf_convert/page_renderer.h"

namespace tessavel::pdf_convert {

inline constexpr int JPEG_QUALITY = 90;

/// Writes `raster` as a baseline JPEG at `path`, replacing a file there only once the whole
/// file is written. Throws PdfError when encoding fails, IoError when writing fails.
void write_jpeg(const RgbRaster& raster, const std::filesystem::path& path);

}  // namespace tessavel::pdf_convert
