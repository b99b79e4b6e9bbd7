#pragma once
// The names a zip's members are extracted under. A member's stored path is whatever its
// writer put there: absolute, with "..", a drive letter, backslashes, control characters,
// names Windows keeps for devices, trailing dots. The extracted name is one plain file name,
// made of the zip's name and the member's path, so a record names where its page came from.

#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tessavel::prepare {

/// Between the zip's name and the member's path in an extracted name.
inline constexpr std::string_view ZIP_MEMBER_MARK = "：";
/// Between the folders of a member's path and its file name.
inline constexpr std::string_view ZIP_FOLDER_MARK = "／";
/// The longest extracted name, in UTF-8 bytes: page names add a number and ".jpg" to it, and
/// file systems allow 255.
inline constexpr std::size_t MAX_MEMBER_NAME_BYTES = 180;

/// "<zip>：<folder>／<file>", the member's path read as UTF-8 when its bytes are UTF-8, else as
/// GB18030 (Chinese Windows zips write GBK without the UTF-8 flag), else with its bytes
/// escaped, and every part made a plain name: separators "/" and "\" split the
/// path, empty, "." and ".." parts and a drive letter are dropped, control characters and
/// the characters Windows refuses in names become "_", trailing dots and spaces go, and a
/// name Windows keeps for a device gets a "_". At most MAX_MEMBER_NAME_BYTES, extension kept.
std::string member_file_name(std::string_view zip_name, std::string_view raw_name);

/// The last part of the member's path, made plain as member_file_name makes it: the name the
/// folder's rules judge its kind by. Empty for a folder.
std::string member_own_name(std::string_view raw_name);

/// Hands out names that no taken name, nor one handed out before, equals in any letter case
/// (as a file system that ignores case compares them): "a.pdf", then "a (2).pdf", "a (3).pdf".
class UniqueNames {
public:
    explicit UniqueNames(std::span<const std::string> taken);
    std::string take(const std::string& name);

private:
    std::unordered_set<std::string> folded_;
};

}  // namespace tessavel::prepare
