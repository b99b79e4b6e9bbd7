/*
 * Writes a zip through libzip in one pass: each member is added, then given its compression,
 * encryption and Unix mode. libzip does the real writing in zip_close, so the members' bytes must
 * stay alive and unchanged until then. Every failure after opening ends in one helper that
 * discards the archive and throws.
 */
#include "tests/support/member_zip.h"

#include <zip.h>

#include <stdexcept>

#include "common/utf8_path.h"

namespace tessavel::testing {

void write_member_zip(const std::filesystem::path& path, const std::vector<ZipMember>& members) {
    int error = 0;
    zip_t* archive = zip_open(path_to_utf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open failed");
    const auto fail = [archive](const std::string& what) {
        // The message belongs to the archive, so it is copied before zip_discard frees it.
        const std::string text = what + ": " + zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error(text);
    };
    for (const ZipMember& member : members) {
        // The last argument 0 leaves the bytes owned by `members`; libzip reads them later without
        // freeing them.
        zip_source_t* source = zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
        if (!source) fail("zip_source_buffer");
        // Without an overwrite flag, a name already in the archive makes this fail, so names must
        // be distinct.
        const zip_int64_t index =
            zip_file_add(archive, member.name.c_str(), source, member.raw_name ? ZIP_FL_ENC_CP437 : ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source passes to the archive only when the add succeeds; after a failure it must
            // be freed here.
            zip_source_free(source);
            fail("zip_file_add " + member.name);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, i, member.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) != 0) {
            fail("zip_set_file_compression");
        }
        if (!member.password.empty() &&
            zip_file_set_encryption(archive, i, ZIP_EM_AES_256, member.password.c_str()) != 0) {
            fail("zip_file_set_encryption");
        }
        // Unix keeps the mode in the upper 16 bits of the external attributes: 0120777 is 0xA1FF,
        // stored as 0xA1FF0000.
        if (member.unix_mode != 0 &&
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, member.unix_mode << 16) != 0) {
            fail("zip_file_set_external_attributes");
        }
    }
    // A failed close leaves the archive open, so `fail` can still read its message and discard it.
    if (zip_close(archive) != 0) fail("zip_close");
}

}  // namespace tessavel::testing
