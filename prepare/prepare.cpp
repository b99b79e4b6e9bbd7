#include "prepare/prepare.h"

#include <algorithm>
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
#include "prepare/zip/zip_extract.h"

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
void _copy_xmls(const fs::path& from, const std::vector<std::string>& xmls, PrepareResult& result) {
    for (const std::string& name : xmls) {
        if (names_a_device(name)) continue;  // its record says why
        try {
            copy_unless_exists(from / path_from_utf8(name), result.work_dir / path_from_utf8(name));
        } catch (const std::exception& e) {
            result.failed.push_back({name, std::string("复制失败：") + e.what()});
        }
    }
}

void _copy_images(const fs::path& from, const std::vector<std::string>& images, PrepareResult& result) {
    for (const std::string& name : images) {
        if (names_a_device(name)) {
            result.failed.push_back({name, std::string(DEVICE_NAME_REASON)});
            continue;
        }
        try {
            if (copy_unless_exists(from / path_from_utf8(name), result.work_dir / path_from_utf8(name))) {
                ++result.copied_images;
            } else {
                ++result.skipped_images;
            }
        } catch (const std::exception& e) {
            result.failed.push_back({name, std::string("复制失败：") + e.what()});
        }
    }
}

// Every name of the folder's lists, so that no extracted member takes one in any letter case.
std::vector<std::string> _names_of(const ScanResult& found) {
    std::vector<std::string> names;
    for (const auto* list : {&found.images, &found.pdfs, &found.ofds, &found.tiffs, &found.xmls, &found.zips}) {
        names.insert(names.end(), list->begin(), list->end());
    }
    return names;
}

// The members of the folder's zips extracted into `zip_dir`, and the scan of what this run
// extracted (never of what earlier runs left there). A zip refused whole is kept with the
// failed documents; a refused member is listed with its reason.
ScanResult _extract_zips(const fs::path& folder, const ScanResult& found, const fs::path& zip_dir,
                         PrepareResult& result, std::vector<fs::path>& failed_files, const LogFn& say) {
    const std::vector<std::string> taken = _names_of(found);
    UniqueNames names(taken);
    std::vector<std::string> extracted;
    for (const std::string& zip_name : found.zips) {
        if (names_a_device(zip_name)) {
            result.failed.push_back({zip_name, std::string(DEVICE_NAME_REASON)});
            continue;
        }
        say("解压 ZIP：" + readable_name(zip_name));
        try {
            ZipExtraction zip = extract_zip(folder / path_from_utf8(zip_name), zip_name, zip_dir, names);
            ++result.zip_count;
            result.zip_members += static_cast<int>(zip.extracted.size());
            for (RefusedMember& member : zip.refused) result.failed.push_back({member.name, member.reason});
            extracted.insert(extracted.end(), zip.extracted.begin(), zip.extracted.end());
        } catch (const std::exception& e) {
            result.failed.push_back({zip_name, e.what()});
            failed_files.push_back(folder / path_from_utf8(zip_name));
        }
    }
    std::sort(extracted.begin(), extracted.end());
    return scan_names(zip_dir, extracted);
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

void _count(Converted& converted, const std::string& name, const std::string& stem, const fs::path& from,
            PrepareResult& result, std::vector<fs::path>& failed_files) {
    result.rendered += converted.counts.rendered;
    result.reused += converted.counts.reused;
    if (converted.failure) {
        result.failed.push_back({name, *converted.failure});
        failed_files.push_back(from / path_from_utf8(name));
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

void _keep_failed_files(const std::vector<fs::path>& files, const fs::path& work_dir) {
    if (files.empty()) return;
    const fs::path unknown = work_dir / path_from_utf8(UNKNOWN_DIR);
    _create_folder(unknown, UNKNOWN_DIR);
    for (const fs::path& file : files) {
        try {
            copy_unless_exists(file, unknown / file.filename());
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
    remove_stale_temp_files(work_dir / path_from_utf8(ZIP_DIR));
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
    say("准备目录：" + std::string(WORK_DIR));

    std::vector<fs::path> failed_files;
    ScanResult zipped;
    const fs::path zip_dir = result.work_dir / path_from_utf8(ZIP_DIR);
    if (!found.zips.empty()) {
        _create_folder(zip_dir, ZIP_DIR);
        zipped = _extract_zips(folder, found, zip_dir, result, failed_files, say);
    }
    for (const DocumentKind& kind : document_kinds()) {
        result.*kind.prepared = static_cast<int>((found.*kind.scanned).size() + (zipped.*kind.scanned).size());
    }

    _copy_images(folder, found.images, result);
    _copy_images(zip_dir, zipped.images, result);
    _copy_xmls(folder, found.xmls, result);
    _copy_xmls(zip_dir, zipped.xmls, result);

    // The zips' documents follow the folder's own; the pages of all are named together.
    std::vector<Document> documents = documents_of(found);
    std::vector<fs::path> sources(documents.size(), folder);
    for (Document& document : documents_of(zipped)) documents.push_back(std::move(document));
    sources.resize(documents.size(), zip_dir);
    std::vector<std::string> images = found.images;
    images.insert(images.end(), zipped.images.begin(), zipped.images.end());
    const std::vector<std::string> stems = page_stems(documents, images);
    std::vector<Converted> converted(documents.size());
    for_each_document(
        _one_by_one(documents.size()), document_workers(),
        [&](DocumentContext& own, std::size_t i) {
            converted[i] = _convert(own, documents[i], stems[i], sources[i], result.work_dir);
        },
        [&](std::size_t i) {
            say("转换 " + std::string(documents[i].kind->label) + "：" + readable_name(documents[i].name));
        });
    for (std::size_t i = 0; i < documents.size(); ++i) {
        _count(converted[i], documents[i].name, stems[i], sources[i], result, failed_files);
    }
    _keep_failed_files(failed_files, result.work_dir);
    return result;
}

PrepareResult prepare(const fs::path& folder, bool enabled, const LogFn& log) {
    return prepare(folder, scan(folder), enabled, log);
}

}  // namespace tessavel::prepare
