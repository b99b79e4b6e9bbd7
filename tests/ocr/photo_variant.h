#pragma once
// Phone-photo-like variants of a clean page render, for tests and the benchmark: the page
// lies askew on a darker, unevenly lit background, slightly out of focus, with sensor noise.

#include <opencv2/core.hpp>

namespace tessavel::ocr::testing {

struct PhotoParams {
    cv::Size size{4000, 3000};
    /// The page's tilt on the photo, degrees anticlockwise, before any quarter turns.
    double tilt_degrees = 3.0;
    /// Quarter turns clockwise of the whole photo (0 to 3).
    int quarter_turns = 0;
    double blur_sigma = 1.2;
    double noise_sigma = 6.0;
    unsigned seed = 7;
};

cv::Mat make_photo_variant(const cv::Mat& page, const PhotoParams& params = {});

/// The page printed at the top of a white A4 sheet (210 × 297 mm at 200 dpi), as a half-page
/// invoice comes out of an office printer.
cv::Mat on_a4_sheet(const cv::Mat& page);

}  // namespace tessavel::ocr::testing
