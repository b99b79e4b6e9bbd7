#include "pdf_convert/prepare.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <optional>
#include <system_error>

#include "common/device_names.h"
#include "common/error.h"
#include "common/file_system.h"
#include "common/fixed_names.h"
#include "common/readable_name.h"
#include "common/safe_write.h"
#include "common/system_error_text.h"
#include "common/utf8_path.h"
#include "pdf_convert/document_workers.h"
#include "pdf_convert/folder_scan.h"
#include "pdf_convert/mupdf_call.h"
#include "pdf_convert/ofd_document.h"
#include "pdf_convert/render_pdf.h"

namespace tessavel::pdf_convert {
namespace fs = std::filesystem;

namespace {

const std::string ENCRYPTED_REASON = "PDF 已加密，需要密码";
const std::string NO_PAGES_REASON = "PDF 没有可用的页面";

// A folder that cannot be created fails the whole preparation.
void _create_folder(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    create_folders(folder, ec);
    if (ec) throw IoError("无法创建文件夹「" + std::string(name) + "」：" + system_error_text(ec), path_to_utf8(folder));
}

void _copy_images(const fs::path& folder, const ScanResult& found, PrepareResult& result) {
    for (const std::string& name : found.images) {
        if (names_a_device(name)) {
            result.failed.push_back({name, std::string(DEVICE_NAME_REASON)});
            continue;
        }
        try {
            if (copy_unless_exists(folder / path_from_utf8(name), result.work_dir / path_from_utf8(name))) {
                ++result.copied_images;
            } else {
                ++result.skipped_images;
            }
        } catch (const std::exception& e) {
            result.failed.push_back({name, std::string("复制失败：") + e.what()});
        }
    }
}

// What became of one PDF or OFD: its pages, or the reason it failed.
struct Converted {
    RenderCounts counts;
    std::optional<std::string> failure;
};

// Converts one PDF or OFD opened by `open`. The document is closed on every path.
template <typename Open>
Converted _convert(fz_context* ctx, const Open& open, const std::string& name, const fs::path& work_dir) {
    if (names_a_device(name)) return {{}, std::string(DEVICE_NAME_REASON)};
    try {
        const DocumentPtr doc = open();
        if (needs_password(ctx, doc.get())) return {{}, ENCRYPTED_REASON};
        if (count_pages(ctx, doc.get()) <= 0) return {{}, NO_PAGES_REASON};
        return {render_pdf(ctx, doc.get(), name, work_dir), std::nullopt};
    } catch (const std::exception& e) {
        return {{}, std::string(e.what())};
    } catch (...) {
        return {{}, std::string("未知错误")};
    }
}

void _count(const Converted& converted, const std::string& name, PrepareResult& result,
            std::vector<std::string>& failed_documents) {
    result.rendered += converted.counts.rendered;
    result.reused += converted.counts.reused;
    if (converted.failure) {
        result.failed.push_back({name, *converted.failure});
        failed_documents.push_back(name);
    }
}

// PDFs whose pages get the same file names ("a.pdf" and "a.PDF", or names that differ in
// case on a file system that does not tell case) go to one worker, in the folder's order, so
// the later one finds the earlier one's pages as it always did.
std::vector<std::vector<std::size_t>> _by_page_names(const std::vector<std::string>& pdfs) {
    std::vector<std::vector<std::size_t>> groups;
    std::map<std::string, std::size_t> group_of;
    for (std::size_t i = 0; i < pdfs.size(); ++i) {
        std::string key = page_file_name(pdfs[i], 1);
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto [at, added] = group_of.try_emplace(key, groups.size());
        if (added) groups.emplace_back();
        groups[at->second].push_back(i);
    }
    return groups;
}

// MuPDF's reasons for a PDF it cannot open ("cannot tell in file", "no objects found") say
// little to a user: a plain reason goes first, and an empty file is named as such.
DocumentPtr _open_pdf(fz_context* ctx, const fs::path& source) {
    std::error_code ec;
    if (file_size_of(source, ec) == 0 && !ec) throw PdfError("PDF 文件为空");
    try {
        return open_pdf(ctx, source);
    } catch (const PdfError& e) {
        throw PdfError(std::string("PDF 文件已损坏或不是 PDF：") + e.what());
    }
}

void _keep_failed_documents(const fs::path& folder, const std::vector<std::string>& names, const fs::path& work_dir) {
    if (names.empty()) return;
    const fs::path unknown = work_dir / path_from_utf8(UNKNOWN_DIR);
    _create_folder(unknown, UNKNOWN_DIR);
    for (const std::string& name : names) {
        try {
            copy_unless_exists(folder / path_from_utf8(name), unknown / path_from_utf8(name));
        } catch (const std::exception&) {
            // A missing copy loses nothing: the original stays in the chosen folder.
        }
    }
}

// Temporary files of a run killed mid-write would lie there for good; those of a run still
// going on (two runs on one folder at once) are left to it.
void _remove_leftovers(const fs::path& work_dir) {
    remove_stale_temp_files(work_dir);
    remove_stale_temp_files(work_dir / path_from_utf8(UNKNOWN_DIR));
}

}  // namespace

PrepareResult prepare(const fs::path& folder, bool enabled, const LogFn& log) {
    const auto say = [&log](const std::string& text) {
        if (log) log(text);
    };
    PrepareResult result;
    result.work_dir = folder;
    const ScanResult found = scan(folder);
    if (!enabled || !found.has_documents()) {
        _remove_leftovers(folder);
        return result;
    }

    result.work_dir = folder / path_from_utf8(WORK_DIR);
    _create_folder(result.work_dir, WORK_DIR);
    _remove_leftovers(result.work_dir);
    result.new_dir = true;
    result.pdf_count = static_cast<int>(found.pdfs.size());
    result.ofd_count = static_cast<int>(found.ofds.size());
    say("准备目录：" + std::string(WORK_DIR));

    _copy_images(folder, found, result);

    std::vector<std::string> failed_documents;
    std::vector<Converted> pdfs(found.pdfs.size());
    for_each_document(
        _by_page_names(found.pdfs), document_workers(),
        [&](fz_context* own, std::size_t i) {
            const std::string& name = found.pdfs[i];
            pdfs[i] = _convert(own, [&] { return _open_pdf(own, folder / path_from_utf8(name)); }, name, result.work_dir);
        },
        [&](std::size_t i) { say("转换 PDF：" + readable_name(found.pdfs[i])); });
    for (std::size_t i = 0; i < pdfs.size(); ++i) _count(pdfs[i], found.pdfs[i], result, failed_documents);
    const ContextPtr ctx = create_context();
    // Declared after the context, so the fonts it holds are dropped before it.
    SystemFonts fonts(ctx.get());
    for (const std::string& name : found.ofds) {
        say("转换 OFD：" + readable_name(name));
        const auto open = [&] { return open_ofd(ctx.get(), folder / path_from_utf8(name), fonts); };
        _count(_convert(ctx.get(), open, name, result.work_dir), name, result, failed_documents);
    }
    _keep_failed_documents(folder, failed_documents, result.work_dir);
    return result;
}

}  // namespace tessavel::pdf_convert
