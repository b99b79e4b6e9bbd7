/*
 * Loads an image file through one stream in two steps: a short head, then the remainder appended
 * behind it. The checks between the steps decide whether memory for the whole file is allocated at
 * all. Each refusal throws an OcrError with a message built from the file name, and the full path
 * as its detail.
 */
#include "ocr/page_image.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "common/error.h"
#include "common/file_system.h"
#include "common/utf8_path.h"
#include "ocr/image_header.h"
#include "ocr/image_texts.h"

namespace tessavel::ocr {

namespace {

// Enough for every signature the header reader knows.
constexpr std::streamsize HEADER_BYTES = 64;

}  // namespace

std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& file) {
    const std::string name = file_name_utf8(file);
    const EntryKind kind = entry_kind(file);
    if (kind == EntryKind::none) throw OcrError(unreadable_image_text(name, "文件不存在"), path_to_utf8(file));
    if (kind != EntryKind::file) {
        throw OcrError(unreadable_image_text(name, "不是普通文件"), path_to_utf8(file));
    }
    std::ifstream in(system_path(file), std::ios::binary | std::ios::ate);
    if (!in) throw OcrError(unreadable_image_text(name, "无法打开"), path_to_utf8(file));
    // Opened at the end, the stream's position is the file's size; a failed tellg gives -1, which
    // must be refused before the casts to unsigned below.
    const std::streamsize size = in.tellg();
    if (size < 0) throw OcrError(unreadable_image_text(name, "读取出错"), path_to_utf8(file));
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::streamsize>(size, HEADER_BYTES)));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        throw OcrError(unreadable_image_text(name, "读取出错"), path_to_utf8(file));
    }
    // Returned before the header check, which would otherwise see no bytes to recognise.
    if (bytes.empty()) return bytes;
    if (read_image_header(bytes).format == ImageFormat::unknown) {
        throw OcrError(undecodable_image_text(name, NOT_AN_IMAGE), path_to_utf8(file));
    }
    if (static_cast<std::uintmax_t>(size) > MAX_IMAGE_FILE_BYTES) {
        throw OcrError(unreadable_image_text(name, "文件过大：" + std::to_string(static_cast<std::uintmax_t>(size) >> 20) +
                                                       " MB，图片文件最多 " + std::to_string(MAX_IMAGE_FILE_BYTES >> 20) +
                                                       " MB"),
                       path_to_utf8(file));
    }
    const std::size_t head = bytes.size();
    bytes.resize(static_cast<std::size_t>(size));
    // The size measured at opening rules: a file cut short since then fails here. With 64 bytes or
    // fewer nothing remains, and a read of zero bytes succeeds.
    if (!in.read(reinterpret_cast<char*>(bytes.data() + head), size - static_cast<std::streamsize>(head))) {
        throw OcrError(unreadable_image_text(name, "读取出错"), path_to_utf8(file));
    }
    return bytes;
}

PageImage read_page_image(const std::filesystem::path& file) { return {file, read_file_bytes(file)}; }

}  // namespace tessavel::ocr
