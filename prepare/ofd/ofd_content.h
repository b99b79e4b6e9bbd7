#pragma once
// What an OFD document draws, read from its XML parts into plain records: the pages in order,
// their size, and per page the text, path and picture objects in drawing order. Lengths are
// millimetres, x to the right and y downwards from the page's top left corner.

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "prepare/ofd/ofd_package.h"

namespace tessavel::prepare {

/// x' = a·x + c·y + e, y' = b·x + d·y + f.
struct OfdMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
/// `first` applied, then `then`.
OfdMatrix concat(const OfdMatrix& first, const OfdMatrix& then);

struct OfdColor {
    std::array<float, 3> rgb{0, 0, 0};  ///< 0 to 1
    float alpha = 1;
};

/// One character of a text object, at its origin on the baseline. A coordinate that the file
/// leaves to the glyph's own advance is NaN.
struct OfdChar {
    char32_t code = 0;
    double x = NAN;
    double y = NAN;
};

struct OfdText {
    std::string font_id;
    double size = 0;    ///< em size
    double hscale = 1;  ///< horizontal scale of the glyphs
    bool bold = false;
    bool fill = true;
    bool stroke = false;
    OfdColor fill_color;
    OfdColor stroke_color;
    double line_width = 0.353;
    OfdMatrix place;  ///< the object's own space to the page
    std::vector<OfdChar> chars;
};

struct OfdSegment {
    enum Op { move, line, cubic, close } op = move;
    std::array<double, 6> p{};  ///< move and line use p[0..1]; cubic all six
};

struct OfdPath {
    std::vector<OfdSegment> segments;
    bool fill = false;
    bool stroke = true;
    bool even_odd = false;
    OfdColor fill_color;
    OfdColor stroke_color;
    double line_width = 0.353;
    OfdMatrix place;
};

struct OfdImage {
    std::string resource_id;
    OfdMatrix place;  ///< maps the unit square, top left corner first, onto the page
};

using OfdObject = std::variant<OfdText, OfdPath, OfdImage>;

/// Path segments and characters one page may hold, templates included: a page of more is
/// refused while it is read, before its records (some 60 bytes each) take ten times a page
/// raster's memory. An invoice page holds a few thousand.
inline constexpr std::size_t MAX_OFD_PAGE_ITEMS = 2'000'000;

struct OfdPage {
    double width = 0;
    double height = 0;
    std::vector<OfdObject> objects;  ///< drawing order: templates first, then the page's layers
};

/// A font that the document names: its own file inside the archive, or only a name.
struct OfdFont {
    std::string name;
    std::string family;
    bool bold = false;
    std::string file_part;  ///< "" when the font is not embedded
};

/// The document of an OFD file: its structure read once, each page's content on request.
class OfdBook {
public:
    /// Opens the file and reads its entry, its first document and the document's resources.
    /// Throws DocumentError with the reason for a file that cannot be read.
    explicit OfdBook(const std::filesystem::path& path);

    int page_count() const { return static_cast<int>(pages_.size()); }
    /// Page `index` counts from 0. Throws DocumentError when its parts are missing or damaged,
    /// or hold more than MAX_OFD_PAGE_ITEMS path segments and characters.
    OfdPage page(int index);

    const OfdFont* font(const std::string& id) const;
    /// The bytes of a picture resource, or of an embedded font's file.
    std::string resource_bytes(const std::string& part) { return package_.read(part); }
    const std::string* image_part(const std::string& id) const;

private:
    void _read_resources(const std::string& res_part);
    void _read_objects(const std::string& content_part, OfdPage& page, std::size_t& left);

    OfdPackage package_;
    std::vector<std::string> pages_;              // content part of each page
    std::map<std::string, std::string> templates_;  // template id to its content part
    std::map<std::string, OfdFont> fonts_;
    std::map<std::string, std::string> images_;   // picture id to its part
    std::array<double, 4> default_box_{0, 0, 210, 297};
};

}  // namespace tessavel::prepare
