#include "prepare/prepare.h"

#include <exception>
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
#include "prepare/document_kinds.h"
#include "prepare/document_workers.h"
#include "prepare/folder_scan.h"
#include "prepare/page_names.h"
#include "prepare/mupdf/mupdf_call.h"
#include "prepare/mupdf/render_document.h"

namespace tessavel::prepare {
namespace fs = std::filesystem;

namespace {

// A folder that cannot be created fails the whole preparation.
void _create_folder(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    create_folders(folder, ec);
    if (ec) throw IoError("无法创建文件夹「" + std::string(name) + "」：" + system_error_text(ec), path_to_utf8(folder));
}

// The folder's XML invoices are read from the work folder beside the pages, as its images are.
void _copy_xmls(const fs::path& folder, const ScanResult& found, PrepareResult& result) {
    for (const std::string& name : found.xmls) {
        if (names_a_device(name)) continue;  // its record says why
        try {
            copy_unless_exists(folder / path_from_utf8(name), result.work_dir / path_from_utf8(name));
        } catch (const std::exception& e) {
            result.failed.push_back({name, std::string("复制失败：") + e.what()});
        }
    }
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

// What became of one document: its pages, or the reason it failed.
struct Converted {
    RenderCounts counts;
    std::optional<std::string> failure;
    std::optional<XmlInvoice> invoice;
};

// The invoice a converted document carries; one that cannot be read is no reason to lose the
// pages, which are read as they are drawn.
std::optional<XmlInvoice> _carried_invoice(const Document& document, const fs::path& file) {
    if (!document.kind->carried_invoice) return std::nullopt;
    try {
        return document.kind->carried_invoice(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Converts one document to pages named by `page_stem`. It is closed on every path.
Converted _convert(DocumentContext& ctx, const Document& document, const std::string& page_stem, const fs::path& folder,
                   const fs::path& work_dir) {
    if (names_a_device(document.name)) return {{}, std::string(DEVICE_NAME_REASON), std::nullopt};
    const std::string label(document.kind->label);
    try {
        const fs::path file = folder / path_from_utf8(document.name);
        const DocumentPtr doc = document.kind->open(ctx, file);
        if (needs_password(ctx.get(), doc.get())) return {{}, label + " 已加密，需要密码", std::nullopt};
        if (count_pages(ctx.get(), doc.get()) <= 0) return {{}, label + " 没有可用的页面", std::nullopt};
        const RenderCounts counts = render_document(ctx.get(), doc.get(), page_stem, work_dir);
        return {counts, std::nullopt, _carried_invoice(document, file)};
    } catch (const std::exception& e) {
        return {{}, std::string(e.what()), std::nullopt};
    } catch (...) {
        return {{}, std::string("未知错误"), std::nullopt};
    }
}

void _count(Converted& converted, const std::string& name, const std::string& stem, PrepareResult& result,
            std::vector<std::string>& failed_documents) {
    result.rendered += converted.counts.rendered;
    result.reused += converted.counts.reused;
    if (converted.failure) {
        result.failed.push_back({name, *converted.failure});
        failed_documents.push_back(name);
    } else {
        PreparedDocument& document = result.documents.emplace_back();
        document.name = name;
        for (int page = 1; page <= converted.counts.rendered + converted.counts.reused; ++page)
            document.pages.push_back(page_file_name(stem, page));
        document.invoice = std::move(converted.invoice);
    }
}

// Every document writes page names of its own (page_stems), so each is converted on its own.
std::vector<std::vector<std::size_t>> _one_by_one(std::size_t count) {
    std::vector<std::vector<std::size_t>> groups(count);
    for (std::size_t i = 0; i < count; ++i) groups[i] = {i};
    return groups;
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

PrepareResult prepare(const fs::path& folder, const ScanResult& found, bool enabled, const LogFn& log) {
    const auto say = [&log](const std::string& text) {
        if (log) log(text);
    };
    PrepareResult result;
    result.work_dir = folder;
    if (!enabled || !found.has_documents()) {
        _remove_leftovers(folder);
        return result;
    }

    result.work_dir = folder / path_from_utf8(WORK_DIR);
    _create_folder(result.work_dir, WORK_DIR);
    _remove_leftovers(result.work_dir);
    result.new_dir = true;
    for (const DocumentKind& kind : document_kinds()) result.*kind.prepared = static_cast<int>((found.*kind.scanned).size());
    say("准备目录：" + std::string(WORK_DIR));

    _copy_images(folder, found, result);
    _copy_xmls(folder, found, result);

    const std::vector<Document> documents = documents_of(found);
    const std::vector<std::string> stems = page_stems(documents, found.images);
    std::vector<Converted> converted(documents.size());
    for_each_document(
        _one_by_one(documents.size()), document_workers(),
        [&](DocumentContext& own, std::size_t i) {
            converted[i] = _convert(own, documents[i], stems[i], folder, result.work_dir);
        },
        [&](std::size_t i) {
            say("转换 " + std::string(documents[i].kind->label) + "：" + readable_name(documents[i].name));
        });
    std::vector<std::string> failed_documents;
    for (std::size_t i = 0; i < documents.size(); ++i) _count(converted[i], documents[i].name, stems[i], result, failed_documents);
    _keep_failed_documents(folder, failed_documents, result.work_dir);
    return result;
}

PrepareResult prepare(const fs::path& folder, bool enabled, const LogFn& log) {
    return prepare(folder, scan(folder), enabled, log);
}

}  // namespace tessavel::prepare
