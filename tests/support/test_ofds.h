#pragma once
// Small real OFD files (zips of XML parts) written part by part, so tests choose their pages,
// their content and their faults exactly.

#include <filesystem>
#include <map>
#include <string>

namespace tessavel::testing {

/// The parts of an OFD file by their path inside the archive.
using OfdParts = std::map<std::string, std::string>;

/// A page part holding `objects` in one layer; `extra` goes before the content (an Area).
std::string ofd_page_xml(const std::string& objects, const std::string& extra = "");

/// A text object of font 2, size 5 mm, its boundary's corner at (`x`, `y`) mm.
std::string ofd_text_object(const std::string& text, double x, double y, const std::string& attrs = "");

/// A one-page document, 210 × 140 mm, whose text is drawn in the named font 宋体.
OfdParts valid_ofd_parts(const std::string& text = "INVOICE 12345678");

/// A document of `count` pages of `width` × `height` mm, page n saying "`text` n".
OfdParts ofd_pages(int count, double width, double height, const std::string& text = "PAGE");

/// Writes the parts as a zip; `stored` keeps them uncompressed, so their bytes can be found.
/// Throws std::runtime_error when the archive cannot be written.
void write_ofd(const std::filesystem::path& path, const OfdParts& parts, bool stored = false);

/// `parts` with the part `name` set to `bytes`.
OfdParts with_part(OfdParts parts, const std::string& name, const std::string& bytes);

/// `parts` without the part `name`.
OfdParts without_part(OfdParts parts, const std::string& name);

/// The parts of the OFD file at `path`. Throws std::runtime_error when it is no readable zip.
OfdParts read_ofd_parts(const std::filesystem::path& path);

/// Where a document lists a file it carries.
enum class CarriedList { attachments, custom_tags };

/// `parts` whose document lists, in `list` (a part of its own beside Document.xml), a file at
/// `location` (as the list writes it, relative to the list's folder) holding `bytes`; `stored_at`
/// is the file's path inside the archive ("" for none: the list names a file that is missing).
OfdParts with_carried_file(OfdParts parts, CarriedList list, const std::string& location,
                           const std::string& stored_at, const std::string& bytes);

/// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to);

}  // namespace tessavel::testing
