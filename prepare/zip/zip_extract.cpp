/*
 * Works in two passes over one open archive. The first reads the zip's directory, gives each
 * member of interest its name, notes why it may be refused and adds up the declared sizes;
 * whatever condemns the whole zip is thrown there, while nothing has been written. The second pass
 * extracts what is left, and from then on a failure costs one member and not the rest. The
 * declared sizes link the passes: the limits are judged on them, and the copy loop holds each
 * member to its own.
 */
#include "prepare/zip/zip_extract.h"

#include <zip.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>

#include "common/error.h"
#include "common/file_system.h"
#include "common/input_files.h"
#include "common/safe_write.h"
#include "common/system_error_text.h"
#include "common/utf8_path.h"
#include "common/zip_handles.h"

namespace tessavel::prepare {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t CHUNK = 1 << 16;
constexpr std::uint32_t UNIX_TYPE_MASK = 0170000;
constexpr std::uint32_t UNIX_SYMLINK = 0120000;

// errno may still be 0 after a failed stream operation; EIO stands in so that the code never reads
// as success.
std::error_code _last_errno() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

std::string _mb(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

constexpr std::string_view DAMAGED = "压缩包已损坏，无法读取";

// Which kind of member it is, by its own name (the last part of its path), as the folder's
// rule takes a file's name.
enum class MemberKind { skipped, read, nested };

// The zip test comes first so that a nested zip is reported as refused instead of being silently
// skipped.
MemberKind _kind_of(std::string_view raw_name) {
    const std::string leaf = member_own_name(raw_name);
    if (is_zip_name(leaf)) return MemberKind::nested;
    if (is_image_name(leaf) || is_pdf_name(leaf) || is_ofd_name(leaf) || is_xml_name(leaf)) return MemberKind::read;
    return MemberKind::skipped;
}

bool _is_symlink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    // For zips made on Unix the file mode sits in the upper 16 bits: a mode of 0120777 masked with
    // 0170000 leaves 0120000, a link.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & UNIX_TYPE_MASK) == UNIX_SYMLINK;
}

// Why the member is not extracted at all, from what the zip says of it.
std::optional<std::string> _refusal(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, MemberKind kind,
                                    const ZipLimits& limits) {
    // The first reason that applies is the one reported. The ones about kind, encryption and
    // method come before the sizes.
    if (kind == MemberKind::nested) return "压缩包里的压缩包不展开，请先把它解压到文件夹里";
    if (_is_symlink(archive, index)) return "是符号链接，不读取";
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        return "已加密，需要密码";
    }
    if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0)) {
        return "压缩方式不受支持";
    }
    if (stat.size > limits.max_member_bytes) return "解压后超过 " + _mb(limits.max_member_bytes) + "，不读取";
    // Dividing the size avoids the overflow that multiplying a declared compressed size could
    // cause. With a ratio of 200, a 40 MiB member (41943040 bytes) gives 209715 and is refused if
    // it is packed into fewer bytes than that; a compressed size of 0 is refused too. max_ratio
    // must not be 0.
    if (stat.size > limits.ratio_floor_bytes && stat.size / limits.max_ratio > stat.comp_size) {
        return "压缩比异常（疑似压缩炸弹），不读取";
    }
    return std::nullopt;
}

// Streams one member to `target` through a temporary name, stopping as soon as it gives more
// than its declared size. Gives the refusal's reason, or nothing when the member was extracted.
std::optional<std::string> _extract(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat,
                                    const fs::path& target) {
    // Opened by index, so two members stored under the same name are each read as themselves.
    const ZipFilePtr file(zip_fopen_index(archive, index, 0));
    if (!file) return std::string(DAMAGED);
    const fs::path temp = temp_path_beside(target);
    std::optional<std::string> refusal;
    {
        // Cleared so that an error left by some earlier call is not reported as this one's.
        errno = 0;
        std::ofstream out(system_path(temp), std::ios::binary | std::ios::trunc);
        if (!out) throw IoError(system_error_text(_last_errno()));
        const std::unique_ptr<char[]> buffer(new char[CHUNK]);
        std::uint64_t written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer.get(), CHUNK);
            if (got < 0) {
                refusal = "压缩包内的文件已损坏";
                break;
            }
            if (got == 0) break;
            written += static_cast<std::uint64_t>(got);
            // No more than declared: the limits held on the declared size then hold on the bytes.
            if (written > stat.size) {
                refusal = "实际大小超过压缩包记录的大小，不读取";
                break;
            }
            out.write(buffer.get(), got);
            // A failed write just leaves the loop; the stream's state tells it apart from a normal
            // end below.
            if (!out) break;
        }
        // Closing flushes what the stream still buffers, so a full disk may show up only here;
        // hence the check comes after it.
        if (out) out.close();
        if (!refusal && !out) {
            // The stream keeps no error code; errno still holds the failed write's (ENOSPC).
            const std::error_code ec = _last_errno();
            // Closed before removal because Windows does not delete a file that is open. The error
            // code is saved first, as both calls may change errno.
            out.close();
            remove_file(temp);
            throw IoError(system_error_text(ec));
        }
    }
    if (refusal) {
        remove_file(temp);
        return refusal;
    }
    // The member gets its final name only once all its bytes are written, so a file found under
    // that name is not a half-finished copy.
    commit_temp_file(temp, target);
    return std::nullopt;
}

}  // namespace

ZipExtraction extract_zip(const fs::path& zip_path, std::string_view zip_name, const fs::path& into,
                          UniqueNames& names, const ZipLimits& limits) {
    int error = 0;
    const ZipPtr archive(zip_open(path_to_utf8(system_path(zip_path)).c_str(), ZIP_RDONLY, &error));
    if (!archive) {
        throw DocumentError(error == ZIP_ER_OPEN || error == ZIP_ER_READ ? "无法打开压缩包" : std::string(DAMAGED));
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) throw DocumentError(std::string(DAMAGED));
    // Counts every entry, including those skipped later, before the loop spends time on any.
    if (static_cast<std::uint64_t>(count) > limits.max_members) {
        throw DocumentError("压缩包内文件超过 " + std::to_string(limits.max_members) + " 个，不读取");
    }

    struct Member {
        zip_uint64_t index;
        zip_stat_t stat;
        std::string name;
        std::optional<std::string> refusal;
    };
    std::vector<Member> members;
    std::uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        constexpr zip_uint64_t NEEDED = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
        // Asks for the name's raw bytes, since the naming code does its own decoding. An entry
        // without both sizes cannot be held to the limits and condemns the zip.
        if (zip_stat_index(archive.get(), i, ZIP_FL_ENC_RAW, &stat) != 0 || (stat.valid & NEEDED) != NEEDED) {
            throw DocumentError(std::string(DAMAGED));
        }
        const MemberKind kind = _kind_of(stat.name);
        if (kind == MemberKind::skipped) continue;
        // Refused members take a name as well. Names are given in the zip's order, so the same zip
        // with the same names already taken yields the same ones again, which lets the second pass
        // recognise files from an earlier run.
        Member member{i, stat, names.take(member_file_name(zip_name, stat.name)), std::nullopt};
        member.refusal = _refusal(archive.get(), i, stat, kind, limits);
        // Refused members do not count towards the total. Each size added is at most
        // max_member_bytes, so with the default limits the sum stays far from overflowing.
        if (!member.refusal) total += stat.size;
        members.push_back(std::move(member));
    }
    if (total > limits.max_total_bytes) {
        throw DocumentError("压缩包解压后超过 " + _mb(limits.max_total_bytes) + "，不读取");
    }

    ZipExtraction result;
    for (Member& member : members) {
        const fs::path target = into / path_from_utf8(member.name);
        // A file already there is not written again but is still listed as extracted.
        if (!member.refusal && entry_kind(target) != EntryKind::file) {
            try {
                member.refusal = _extract(archive.get(), member.index, member.stat, target);
            } catch (const std::exception& e) {
                member.refusal = std::string("解压失败：") + e.what();
            }
        }
        if (member.refusal) {
            result.refused.push_back({member.name, *member.refusal});
        } else {
            result.extracted.push_back(member.name);
        }
    }
    return result;
}

}  // namespace tessavel::prepare
