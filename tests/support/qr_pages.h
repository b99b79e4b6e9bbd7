#pragma once
// Pages with a QR code on them, drawn the way invoices print theirs, clean or as a camera sees
// them, for the QR reader's tests and benchmark.

#include <opencv2/core.hpp>

#include <string>

namespace tessavel::testing {

/// A white page of `width` × `height` pixels with `text` as a QR code of `module_px` pixels a
/// module whose top-left corner is at (`x`, `y`), a little text-like clutter around it. An
/// empty `text` draws the clutter alone.
cv::Mat page_with_qr(const std::string& text, int width, int height, int module_px, int x, int y);

/// `page` as a phone photo might show it: turned by `degrees`, seen at a slant, blurred by
/// `blur_sigma` (0: none), with noise of `noise_sigma` grey levels and a shadow across it,
/// then JPEG-compressed at `jpeg_quality` (0: not compressed) and decoded again.
cv::Mat photographed(const cv::Mat& page, double degrees, double blur_sigma, double noise_sigma, int jpeg_quality);

}  // namespace tessavel::testing
