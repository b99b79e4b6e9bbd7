#pragma once
// How much of a page's known text an OCR output holds.

#include <string>
#include <vector>

#include "ocr/detection.h"

namespace tessavel::ocr::testing {

struct Accuracy {
    double characters = 0;   ///< share of the known characters present in the output (as a multiset)
    double key_strings = 0;  ///< share of the known strings found whole in the output
    /// Known strings holding a "*" (item names) or a thousands comma, and how many were found.
    int star_strings = 0, star_found = 0;
    int comma_strings = 0, comma_found = 0;
};

/// Whitespace is ignored on both sides and full-width ASCII forms count as their ASCII
/// originals, so that layout and the two yen signs do not count as errors.
Accuracy measure_accuracy(const std::vector<std::string>& known, const std::string& output);

/// The detections' texts, one a line: an engine's reading as measure_accuracy takes it.
std::string joined_texts(const std::vector<Detection>& detections);

}  // namespace tessavel::ocr::testing
