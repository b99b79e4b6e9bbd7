#pragma once
// What a chosen folder holds, by name: which first-level names count as images and which as
// documents whose pages are rendered, and the one listing of a folder's names. Every listing
// of the product takes the rule from here.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tessavel {

inline constexpr std::array<std::string_view, 7> IMG_EXTS = {
    ".bmp", ".jpg", ".jpeg", ".png", ".tif", ".tiff", ".webp"};
inline constexpr std::array<std::string_view, 2> TIFF_EXTS = {".tif", ".tiff"};
inline constexpr std::array<std::string_view, 1> PDF_EXTS = {".pdf"};
inline constexpr std::array<std::string_view, 1> OFD_EXTS = {".ofd"};
/// Invoices issued as XML: read whole, exact, with no page to draw.
inline constexpr std::array<std::string_view, 1> XML_EXTS = {".xml"};
/// Zip archives (the tax portal's downloads, files zipped to be mailed): their members are
/// read as if they lay in the folder.
inline constexpr std::array<std::string_view, 1> ZIP_EXTS = {".zip"};

/// A first-level name that begins with it is neither an image nor a document (our own
/// temporary files begin with it too).
inline constexpr std::string_view SKIP_PREFIX = "_";

/// The extension of a bare name, lower-cased (ASCII letters only): the part from its last dot
/// on. Dots at the very start of a name do not begin an extension, so ".jpg" and "..pdf" have
/// none and give "".
std::string extension_of(std::string_view name);

/// A name is an image when it does not begin with SKIP_PREFIX and its extension is in
/// IMG_EXTS. The name alone decides: no test is made that the entry is a file.
bool is_image_name(std::string_view name);
/// The same rule with TIFF_EXTS: the images that may hold several pages.
bool is_tiff_name(std::string_view name);
/// The same rule with PDF_EXTS.
bool is_pdf_name(std::string_view name);
/// The same rule with OFD_EXTS.
bool is_ofd_name(std::string_view name);
/// The same rule with XML_EXTS.
bool is_xml_name(std::string_view name);
/// The same rule with ZIP_EXTS.
bool is_zip_name(std::string_view name);

/// The first-level names of `folder` as UTF-8, in code-point order. When the folder cannot be
/// listed, sets `ec` and gives no names.
std::vector<std::string> list_names(const std::filesystem::path& folder, std::error_code& ec);

/// Those of list_names that are images by name.
std::vector<std::string> list_image_names(const std::filesystem::path& folder, std::error_code& ec);

}  // namespace tessavel
