/*
 * Loads the whole archive into memory once and unpacks single parts from it on demand, with one
 * running total of unpacked bytes shared by every read. A name written in the XML goes through
 * resolve_part, with part_folder giving the folder it is relative to, before it reaches has_part,
 * read or read_xml, which take a part path as given. document_part makes the first such step, from
 * the entry part to the document. local_name and child_named let callers walk the XML whatever
 * namespace prefix a producer chose.
 */
#include "prepare/ofd/ofd_package.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "common/error.h"
#include "common/file_system.h"
#include "common/system_error_text.h"
#include "common/utf8_path.h"
#include "prepare/xml/xml_document.h"

namespace tessavel::prepare {
namespace fs = std::filesystem;

namespace {

// Whole mebibytes, rounded down; the limits are multiples of 1 << 20, so 64u << 20 prints exactly
// "64 MB".
std::string _mib(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string _read_whole_file(const fs::path& path) {
    std::error_code ec;
    const auto size = file_size_of(path, ec);
    if (ec) throw DocumentError("无法读取 OFD 文件：" + system_error_text(ec));
    if (size > MAX_OFD_FILE_BYTES) throw DocumentError("OFD 文件过大（超过 " + _mib(MAX_OFD_FILE_BYTES) + "）");
    std::ifstream in(system_path(path), std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A read that ends early sets the stream's fail state, so a file that shrank after it was
    // measured is refused rather than padded with zero bytes.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw DocumentError("无法读取 OFD 文件");
    return bytes;
}

}  // namespace

std::string part_folder(std::string_view part) {
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash));
}

std::string resolve_part(std::string_view base_folder, std::string_view ref) {
    const auto outside = [&ref]() { return DocumentError("OFD 引用了包外的路径：" + std::string(ref)); };
    std::string text(ref);
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    if (text.find(':') != std::string::npos || text.find('\0') != std::string::npos) throw outside();
    const bool from_root = !text.empty() && text.front() == '/';
    std::vector<std::string> segments;
    // Both paths feed one stack of segments, so ".." in the reference may climb out of the base
    // folder but not past the root: from "Doc_0/Pages", "../Res/a.xml" gives "Doc_0/Res/a.xml",
    // while "../../../a.xml" throws at its third "..".
    const auto take = [&](std::string_view path) {
        std::size_t start = 0;
        while (start <= path.size()) {
            // With no further slash, find gives npos and min turns it into the path's size: the
            // last segment is still taken, and start then passes the end and stops the loop.
            const auto end = std::min(path.find('/', start), path.size());
            const std::string_view segment = path.substr(start, end - start);
            if (segment == "..") {
                if (segments.empty()) throw outside();
                segments.pop_back();
            } else if (!segment.empty() && segment != ".") {
                segments.emplace_back(segment);
            }
            start = end + 1;
        }
    };
    if (!from_root) take(base_folder);
    take(text);
    // Reached when the segments cancel out, as ".." does from "Doc_0".
    if (segments.empty()) throw DocumentError("OFD 引用的路径为空");
    std::string joined;
    for (const std::string& segment : segments) {
        if (!joined.empty()) joined += '/';
        joined += segment;
    }
    return joined;
}

OfdPackage::OfdPackage(const fs::path& path) : bytes_(_read_whole_file(path)) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer's ownership here: libzip neither copies nor frees it, so bytes_ must
    // stay unchanged while the archive is open.
    zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    if (source) archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive_) {
        // The text belongs to the error object, so it is copied before zip_error_fini.
        const std::string message = zip_error_strerror(&error);
        // An archive that opened owns its source; after a failed open the source is still ours to
        // free. The destructor does not run when the constructor throws.
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        throw DocumentError("OFD 文件已损坏（不是有效的 zip 压缩包）：" + message);
    }
    zip_error_fini(&error);
}

OfdPackage::~OfdPackage() {
    // Closes without writing anything back, and before bytes_, which the archive reads from, is
    // destroyed.
    if (archive_) zip_discard(archive_);
}

zip_int64_t OfdPackage::_locate(const std::string& part) const {
    // Producers differ in the letter case of the names they write and the names they refer to.
    return zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

bool OfdPackage::has_part(const std::string& part) const { return _locate(part) >= 0; }

std::string OfdPackage::read(const std::string& part) {
    const zip_int64_t index = _locate(part);
    if (index < 0) throw DocumentError("OFD 文件缺少部件「" + part + "」");
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw DocumentError("OFD 部件「" + part + "」无法读取：" + zip_strerror(archive_));
    if (stat.size > MAX_OFD_PART_BYTES)
        throw DocumentError("OFD 部件「" + part + "」过大（超过 " + _mib(MAX_OFD_PART_BYTES) + "）");
    // Checked before the buffer is allocated. A part read twice counts twice, since the total
    // follows the unpacking done, not the distinct parts.
    if (unpacked_ + stat.size > MAX_OFD_UNPACKED_BYTES)
        throw DocumentError("OFD 文件解压后过大（超过 " + _mib(MAX_OFD_UNPACKED_BYTES) + "）");
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0));
    if (!file) throw DocumentError("OFD 部件「" + part + "」无法读取：" + zip_strerror(archive_));
    // One byte more than declared, so data longer than its header says is seen, not cut.
    std::string bytes(static_cast<std::size_t>(stat.size) + 1, '\0');
    std::size_t filled = 0;
    // One call may return less than asked for, so reading goes on until 0. libzip compares the
    // checksum when it reaches the end of the data, so that last call is needed to notice a wrong
    // one.
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) throw DocumentError("OFD 部件「" + part + "」已损坏：" + zip_file_strerror(file.get()));
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
        if (filled == bytes.size()) throw DocumentError("OFD 部件「" + part + "」的实际大小与声明不符");
    }
    // Data shorter than declared would otherwise pass with its end missing.
    if (filled != stat.size) throw DocumentError("OFD 部件「" + part + "」的实际大小与声明不符");
    bytes.resize(filled);
    unpacked_ += filled;
    return bytes;
}

pugi::xml_document OfdPackage::read_xml(const std::string& part) {
    // The flag keeps text made only of white space when it is an element's sole content; pugixml
    // drops it by default.
    return load_xml(read(part), "OFD 部件「" + part + "」", pugi::parse_ws_pcdata_single);
}

std::string document_part(OfdPackage& package) {
    static const std::string ENTRY_PART = "OFD.xml";
    if (!package.has_part(ENTRY_PART)) throw DocumentError("OFD 文件缺少入口「OFD.xml」");
    const pugi::xml_document entry = package.read_xml(ENTRY_PART);
    const pugi::xml_node root = entry.document_element();
    // A missing DocBody needs no check of its own: an empty node has no children and its
    // child_value is "", so doc_root ends up empty.
    const std::string doc_root = child_named(child_named(root, "DocBody"), "DocRoot").child_value();
    if (local_name(root) != "OFD" || doc_root.empty()) throw DocumentError("OFD.xml 中没有文档（DocRoot）");
    return resolve_part("", doc_root);
}

// The view points into the node's own name, so it must not outlive the XML document.
std::string_view local_name(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child_named(const pugi::xml_node& node, std::string_view name) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element && local_name(child) == name) return child;
    }
    return {};
}

}  // namespace tessavel::prepare
