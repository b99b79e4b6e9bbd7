#pragma once
// Page-level geometry of detected boxes, pure: skew and orientation (the reading order is in
// ocr/reading_order.h).

#include <optional>
#include <vector>

#include "ocr/quad.h"

namespace tessavel::ocr {

/// The page's skew in degrees (positive when lines fall towards the right), as the median
/// angle of the top edges of the long boxes; absent when fewer than three boxes are long
/// enough to tell.
std::optional<double> skew_degrees(const std::vector<Quad>& boxes);

/// True when most long boxes stand upright, as on a page turned by a quarter.
bool is_sideways(const std::vector<Quad>& boxes);

/// The height of the page's small text: the heights of the long boxes, a tenth of them from
/// the lowest (footnotes and labels, not a stray mark); absent with fewer than three.
std::optional<float> small_text_height(const std::vector<Quad>& boxes);

}  // namespace tessavel::ocr
