#pragma once
// A zip in the chosen folder read member by member as if its members lay in the folder: the
// members of the kinds a folder's files are read as (images, PDF, OFD, XML) are extracted
// into a folder of the work folder, within limits, and the others are skipped as files of
// other kinds in a folder are. The zip itself is only read.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "prepare/zip/member_names.h"

namespace tessavel::prepare {

/// The work folder's folder the members of the folder's zips are extracted into.
inline constexpr std::string_view ZIP_DIR = "压缩包";

/// What one zip may hold. A tax portal download of a month's invoices is a few hundred small
/// files; these are far beyond it and far below what fills a disk.
struct ZipLimits {
    std::uint64_t max_members = 10000;                  ///< entries of every kind, folders too
    std::uint64_t max_total_bytes = 2ULL << 30;         ///< the extracted members together
    std::uint64_t max_member_bytes = 256ULL << 20;      ///< one extracted member
    /// A member larger than ratio_floor_bytes may be at most max_ratio times its compressed
    /// size: deflate reaches a thousand only on data that is all alike, as a zip bomb's is.
    std::uint64_t max_ratio = 200;
    std::uint64_t ratio_floor_bytes = 16ULL << 20;
};

/// A member that was not extracted, named as it would have been, and why.
struct RefusedMember {
    std::string name;
    std::string reason;
};

struct ZipExtraction {
    std::vector<std::string> extracted;  ///< names in the target folder, in the zip's order
    std::vector<RefusedMember> refused;
};

/// Extracts the members of the zip at `zip_path`, whose folder name is `zip_name`, into
/// `into` (which exists) under the names member_file_name gives, made unique by `names`. A
/// member already standing there from an earlier run is kept. Every extraction goes through
/// a temporary name and stops as soon as the member gives more than the zip declares for it,
/// so the limits, held on the declared sizes, hold on what is written whatever the zip says.
/// Throws DocumentError, before anything is extracted, when the zip as a whole is refused:
/// it cannot be read, is damaged, has too many members or too much in them.
ZipExtraction extract_zip(const std::filesystem::path& zip_path, std::string_view zip_name,
                          const std::filesystem::path& into, UniqueNames& names, const ZipLimits& limits = {});

}  // namespace tessavel::prepare
