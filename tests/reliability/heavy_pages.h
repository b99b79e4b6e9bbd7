#pragma once
// Pages of a few kilobytes whose drawing alone would take MuPDF minutes, each in one drawing
// call that MuPDF does not interrupt: one path that crosses the page again and again, a dashed
// stroke of tiny dashes, glyphs drawn from their outlines, a mesh of large triangles, a tiling
// of tiny tiles.

#include <string>
#include <vector>

namespace tessavel::testing {

/// A one-page A4 PDF whose content is `content`, compressed, with `resources` (a dictionary's
/// inside) and `objects` after the content stream (object 5 on).
std::string pdf_of_content(const std::string& content, const std::string& resources = "",
                           const std::vector<std::string>& objects = {});

/// A path from the page's foot to its head and back, `segments` times, stroked ("S") or filled
/// ("f"); `dash` (a dash array) dashes the stroke.
std::string zigzag_pdf(int segments, const std::string& paint, const std::string& dash = "");

/// `glyphs` glyphs of `size` points drawn one over the other.
std::string stacked_glyphs_pdf(int glyphs, double size);

/// A free-form mesh shading of `triangles` triangles, each across half the page.
std::string mesh_pdf(int triangles);

/// The page filled with a tiling pattern whose tiles are `step` points square.
std::string tiling_pdf(double step);

/// The abbreviated path data of an OFD path from the foot of a 297 mm page to its head and back,
/// `segments` times.
std::string zigzag_ofd_path(int segments);

}  // namespace tessavel::testing
