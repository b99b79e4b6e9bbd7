#pragma once
// The parts of an OFD file (a zip of XML parts, fonts and pictures), read within fixed limits.
// Every part is found by a path inside the archive; a reference that would leave the archive
// is refused, so nothing outside it is ever read.

#include <zip.h>

#include <pugixml.hpp>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tessavel::prepare {

/// The whole OFD file is read into memory; a larger one is refused before it is read.
inline constexpr std::size_t MAX_OFD_FILE_BYTES = 256u << 20;
/// A single part may declare at most this many bytes once unpacked.
inline constexpr std::size_t MAX_OFD_PART_BYTES = 64u << 20;
/// All parts read from one file together, so many small parts cannot add up to a bomb either.
inline constexpr std::size_t MAX_OFD_UNPACKED_BYTES = 512u << 20;

/// The folder of a part path ("Doc_0/Document.xml" gives "Doc_0"; a top-level part gives "").
std::string part_folder(std::string_view part);

/// Resolves `ref`, as written in a part whose folder is `base_folder`, to a path inside the
/// archive: "/" at its start means the archive's root, "." and ".." are applied, "\" counts
/// as "/". Throws DocumentError when the result would lie outside the archive or names a drive or
/// a URL.
std::string resolve_part(std::string_view base_folder, std::string_view ref);

class OfdPackage {
public:
    /// Opens the OFD file at `path`. Throws DocumentError for a file that is too large, cannot be
    /// read or is no valid zip archive.
    explicit OfdPackage(const std::filesystem::path& path);
    ~OfdPackage();
    OfdPackage(const OfdPackage&) = delete;
    OfdPackage& operator=(const OfdPackage&) = delete;

    bool has_part(const std::string& part) const;
    /// The bytes of one part. Throws DocumentError when it is missing, declares more than the limits
    /// allow or cannot be unpacked (damaged data, checksum wrong).
    std::string read(const std::string& part);
    /// One part parsed as XML: UTF-8 or UTF-16, or GB18030 (GBK, GB2312) when its declaration
    /// names it. A document type declaration is refused (its entities could expand without
    /// bound), as is text that is no well-formed XML or no text of its declared encoding.
    pugi::xml_document read_xml(const std::string& part);

private:
    zip_int64_t _locate(const std::string& part) const;

    std::string bytes_;  // the archive itself; libzip reads from it in place
    zip_t* archive_ = nullptr;
    std::size_t unpacked_ = 0;
};

/// The part of the package's first document, as OFD.xml's DocRoot names it. Throws
/// DocumentError when the entry or its document is missing.
std::string document_part(OfdPackage& package);

/// The local name of an element, without its namespace prefix ("ofd:Page" gives "Page").
std::string_view local_name(const pugi::xml_node& node);
/// The first child element with that local name; an empty node when there is none.
pugi::xml_node child_named(const pugi::xml_node& node, std::string_view name);

}  // namespace tessavel::prepare
