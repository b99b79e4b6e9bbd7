#include "prepare/zip/member_names.h"

#include <algorithm>
#include <vector>

#include "common/device_names.h"
#include "common/gb18030_text.h"
#include "common/input_files.h"
#include "common/readable_name.h"
#include "common/utf8_text.h"

namespace tessavel::prepare {

namespace {

constexpr std::string_view REFUSED_CHARS = "<>:\"/\\|?*";
// An extension longer than this is part of the name (no kind of ours has one).
constexpr std::size_t MAX_KEPT_EXTENSION = 8;

std::vector<std::string> _split(std::string_view text) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '/' || c == '\\') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// The path's parts as text. Decoded whole, since a GBK character's second byte may be "\";
// bytes no encoding reads are split first, so the escapes' own "\" splits nothing.
std::vector<std::string> _parts(std::string_view raw) {
    const std::string text = text_of_name_bytes(raw);
    if (text == raw || utf8_from_gb18030(raw)) return _split(text);
    std::vector<std::string> parts = _split(raw);
    for (std::string& part : parts) part = text_of_name_bytes(part);
    return parts;
}

bool _is_drive(std::string_view part) {
    return part.size() == 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

std::string _plain(std::string_view part) {
    std::string out;
    for (char c : part) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F || REFUSED_CHARS.find(c) != std::string_view::npos ? '_' : c;
    }
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
    return out;
}

// The extension as written, when it is one a kind could have: a few ASCII letters and digits
// (so "z.zip：_" has none).
std::string_view _extension(std::string_view name) {
    const std::size_t size = extension_of(name).size();
    const std::string_view ext = name.substr(name.size() - size);
    if (ext.size() < 2 || ext.size() > MAX_KEPT_EXTENSION) return {};
    for (char c : ext.substr(1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return {};
    }
    return ext;
}

// Cuts the name before its extension, at a whole code point, to `limit` bytes.
std::string _shortened(const std::string& name, std::size_t limit) {
    if (name.size() <= limit) return name;
    const std::string_view ext = _extension(name);
    const std::string_view stem = std::string_view(name).substr(0, name.size() - ext.size());
    std::string out;
    for_each_code_point(stem, [&](const CodePoint& c, std::size_t at) {
        if (out.size() + c.size + ext.size() > limit) return false;
        out.append(stem.substr(at, c.size));
        return true;
    });
    return out + std::string(ext);
}

}  // namespace

std::string member_file_name(std::string_view zip_name, std::string_view raw_name) {
    std::string path;
    const std::vector<std::string> parts = _parts(raw_name);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        if (i == 0 && part.size() >= 2 && _is_drive(part.substr(0, 2))) part.remove_prefix(2);
        const std::string plain = _plain(part);
        if (plain.empty()) continue;  // "." and ".." too: their dots go with the trailing ones
        if (!path.empty()) path += ZIP_FOLDER_MARK;
        path += plain;
    }
    if (path.empty()) path = "_";
    std::string name = _plain(text_of_name_bytes(zip_name)) + std::string(ZIP_MEMBER_MARK) + path;
    // The zip's own name comes first; on a system that let it be a device name, the copy is not.
    if (is_device_name(name)) name.insert(std::min(name.find_first_of(". "), name.size()), "_");
    return _shortened(name, MAX_MEMBER_NAME_BYTES);
}

std::string member_own_name(std::string_view raw_name) { return _plain(_parts(raw_name).back()); }

UniqueNames::UniqueNames(std::span<const std::string> taken) {
    for (const std::string& name : taken) folded_.insert(fold_case(name));
}

std::string UniqueNames::take(const std::string& name) {
    if (folded_.insert(fold_case(name)).second) return name;
    const std::string ext(_extension(name));
    const std::string stem = name.substr(0, name.size() - ext.size());
    for (int n = 2;; ++n) {
        std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
        if (folded_.insert(fold_case(candidate)).second) return candidate;
    }
}

}  // namespace tessavel::prepare
