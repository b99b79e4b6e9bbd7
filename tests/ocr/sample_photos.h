#pragma once
// Photographed and scanned versions of the sample pages, as a person's phone or office scanner
// gives them: any resolution from 100 to 300 dpi, the sheet turned and seen a little from the
// side, out of focus, noisy and saved as a low-quality JPEG. Made on the fly from clean renders,
// so only the clean samples are committed; the same shot and seed give the same bytes.

#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace tessavel::ocr::testing {

struct PhotoShot {
    double dpi = 150;           ///< the sheet's resolution on the photo
    double tilt_degrees = 0;    ///< the sheet's turn, anticlockwise
    double perspective = 0;     ///< how much narrower the far edge is, a share of the width (0.04: 4 %)
    bool far_edge_top = true;   ///< seen from below (top edge narrower) or from one side (right edge shorter)
    double blur_sigma = 0.8;    ///< lens and focus, in pixels of the photo
    double noise_sigma = 3;     ///< sensor noise, grey levels
    int jpeg_quality = 65;
    unsigned seed = 1;

    std::string label() const;  ///< e.g. "150dpi_+1.5deg_p2.0%_q65"
};

/// `count` shots spread over the ranges above (100–300 dpi, up to ±3°, perspective up to 4 %,
/// JPEG 55–75), the same for the same seed.
std::vector<PhotoShot> photo_shots(int count, unsigned seed);

/// The photo of a clean page rendered at `page_dpi`, as JPEG bytes.
std::vector<unsigned char> make_sample_photo(const cv::Mat& page, double page_dpi, const PhotoShot& shot);

/// A clean render of the page at `dpi`: PDF pages drawn by MuPDF as mutool draws them, images (200 dpi)
/// resampled. Cached in `render_dir`.
cv::Mat clean_page(const std::filesystem::path& source, int page_number, double dpi,
                   const std::filesystem::path& render_dir);

}  // namespace tessavel::ocr::testing
