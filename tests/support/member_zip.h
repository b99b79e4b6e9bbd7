#pragma once
// Zips as the tools users have write them, member by member: compressed or stored, names with
// or without the UTF-8 flag, encrypted, links. For the tests of zips in a chosen folder.

#include <filesystem>
#include <string>
#include <vector>

namespace tessavel::testing {

struct ZipMember {
    std::string name;   ///< the bytes stored as its name
    std::string bytes;
    bool stored = false;              ///< kept uncompressed instead of deflated
    bool raw_name = false;            ///< the name written without the UTF-8 flag (GBK names)
    std::string password;             ///< encrypted with AES-256 when not empty
    unsigned unix_mode = 0;           ///< the Unix file mode recorded for it, when not 0 (0120777: a link)
};

/// Writes `members` in order as a new zip at `path`. Throws std::runtime_error when libzip
/// cannot.
void write_member_zip(const std::filesystem::path& path, const std::vector<ZipMember>& members);

}  // namespace tessavel::testing
