#pragma once
// The QR codes printed on a page, read from the page image the engine already holds.

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace tessavel::ocr {

/// The texts of the QR codes found in `page` (8-bit, one or three channels in OpenCV's BGR
/// order), in the order the reader finds them; empty when none decodes. Never throws for the
/// picture's content.
std::vector<std::string> read_qr_codes(const cv::Mat& page);

}  // namespace tessavel::ocr
