#include "run/start_check.h"

#include <array>
#include <system_error>

#include "common/utf8_path.h"
#include "pdf_convert/prepare.h"

namespace tessavel::run {

namespace {

// UTF-8 encodings of the characters Unicode calls whitespace, beyond ASCII.
constexpr std::array<std::string_view, 19> WIDE_SPACES = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

bool is_ascii_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f');
}

// Bytes of the whitespace character that `text` begins with (at_end false) or ends with
// (at_end true); 0 when there is none.
std::size_t space_length(std::string_view text, bool at_end) {
    if (text.empty()) return 0;
    if (is_ascii_space(at_end ? text.back() : text.front())) return 1;
    for (std::string_view space : WIDE_SPACES) {
        if (at_end ? text.ends_with(space) : text.starts_with(space)) return space.size();
    }
    return 0;
}

}  // namespace

std::string trim_whitespace(std::string_view text) {
    while (std::size_t n = space_length(text, false)) text.remove_prefix(n);
    while (std::size_t n = space_length(text, true)) text.remove_suffix(n);
    return std::string(text);
}

StartCheck check_start(std::string_view folder_value, bool use_pdf) {
    const std::string trimmed = trim_whitespace(folder_value);
    std::error_code ec;
    const std::filesystem::path folder = path_from_utf8(trimmed);
    if (trimmed.empty() || !std::filesystem::is_directory(folder, ec)) {
        return {StartVerdict::no_folder, {}, "请先选择有效的文件夹"};
    }
    const pdf_convert::ScanResult found = pdf_convert::scan(folder);
    if (found.images.empty() && !(use_pdf && found.has_documents())) {
        if (found.has_documents()) {
            const std::string kinds = found.ofds.empty() ? "PDF" : found.pdfs.empty() ? "OFD" : "PDF 和 OFD";
            return {StartVerdict::nothing_to_do, {},
                    "该文件夹里只有 " + kinds + "，请勾选下面的「" + std::string(CONVERT_OPTION) + "」"};
        }
        return {StartVerdict::nothing_to_do, {}, "该文件夹下没有找到图片、PDF 或 OFD 文件"};
    }
    return {StartVerdict::go, folder, {}};
}

}  // namespace tessavel::run
