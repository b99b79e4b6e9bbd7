/*
 * Turns a checked folder into a stream of messages, handed to the sink one after another on the
 * caller's own thread. The folder is prepared first, its work folder is then listed, and images
 * followed by XML invoices pass through one loop that makes a record of a file and posts it.
 * Rendered pages get their document's name and page on the way. A file that cannot be read becomes
 * a record with a reason and the loop goes on; an exception from any other step, or a missing
 * engine, leaves the loop and is posted as the failure of the run.
 */
#include "run/recognition_run.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "common/device_names.h"
#include "common/error.h"
#include "common/input_files.h"
#include "common/readable_name.h"
#include "common/system_error_text.h"
#include "common/utf8_path.h"
#include "parser/invoice_record.h"
#include "prepare/xml/xml_record.h"
#include "run/page_origins.h"
#include "textlayer/page_reader.h"

namespace tessavel::run {

WorkFiles list_work_files(const std::filesystem::path& work_dir) {
    std::error_code ec;
    std::vector<std::string> names = list_names(work_dir, ec);
    if (ec) {
        throw IoError("无法读取工作目录：" + readable_name(path_to_utf8(work_dir)) + "（" + system_error_text(ec) + "）");
    }
    WorkFiles files;
    for (std::string& name : names) {
        // The image rule is asked first, so a name both rules accept would be listed as an image
        // alone; a name neither accepts is dropped.
        if (is_image_name(name)) {
            files.images.push_back(std::move(name));
        } else if (is_xml_name(name)) {
            files.xmls.push_back(std::move(name));
        }
    }
    return files;
}

std::vector<std::string> list_work_images(const std::filesystem::path& work_dir) {
    return list_work_files(work_dir).images;
}

namespace {

// parse_image turns every failure into a reason; should anything still escape, it stays the
// failure of this one image.
parser::InvoiceRecord _recognise(ocr::OcrEngine& engine, const std::filesystem::path& work,
                                 const std::string& name) {
    // Tested before a path is built from the name, so nothing is opened for it; the record carries
    // the fixed reason instead.
    if (names_a_device(name)) {
        parser::InvoiceRecord record;
        record.file = name;
        record.source.file = name;
        record.reason = DEVICE_NAME_REASON;
        return record;
    }
    try {
        return parser::parse_image(engine, work / path_from_utf8(name));
    } catch (const std::exception& e) {
        parser::InvoiceRecord record;
        record.file = name;
        record.source.file = name;
        record.reason = e.what();
        return record;
    }
}

void _run(const StartCheck& check, bool convert_documents, const MessageSink& post,
          const EngineFactory& make_engine) {
    const prepare::LogFn log = [&post](const std::string& text) { post(StageMessage{text}); };
    // Shared, because PrepMessage and DoneMessage both carry this object and origins below keeps
    // pointers into its documents.
    auto prep = std::make_shared<const prepare::PrepareResult>(
        prepare::prepare(check.folder, check.scan, convert_documents, log));
    const std::filesystem::path work = prep->work_dir;
    const WorkFiles files = list_work_files(work);
    // Invoices issued as XML follow the pages: exact, with nothing to recognise.
    std::vector<std::string> names = files.images;
    // The loop tells the two kinds apart by position alone, so the images must come first. With 3
    // images and 2 XML files n is 5: positions 1 to 3 are recognised, 4 and 5 are read as XML.
    names.insert(names.end(), files.xmls.begin(), files.xmls.end());
    const int n = static_cast<int>(names.size());
    post(PrepMessage{prep, n});
    textlayer::PageReader reader(make_engine);
    const PageOrigins origins(*prep);
    for (int i = 1; i <= n; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i - 1)];
        parser::InvoiceRecord record = static_cast<std::size_t>(i) <= files.images.size()
                                           ? origins.placed(_recognise(reader, work, name))
                                           : prepare::read_xml_record(work / path_from_utf8(name));
        // Without an engine no later photo or scan can be read either: the run fails as a
        // whole, saying why, rather than once per page.
        if (reader.engine_failure()) std::rethrow_exception(reader.engine_failure());
        // The record is moved away here, so the progress message takes its name from names. The
        // engine test stands before this line, which keeps the row of the failing page from being
        // posted.
        post(RowMessage{std::move(record)});
        post(ProgressMessage{i, n, name});
    }
    // With no file at all n is 0, the loop is skipped and this still goes out; finish_run turns
    // that 0 into the no-image end.
    post(DoneMessage{work, prep, n});
}

}  // namespace

void run_recognition(const StartCheck& check, bool convert_documents, const MessageSink& post,
                     const EngineFactory& make_engine) {
    try {
        _run(check, convert_documents, post, make_engine);
    } catch (const std::exception& e) {
        post(FailedMessage{e.what()});
    } catch (...) {
        post(FailedMessage{"未知错误"});
    }
}

}  // namespace tessavel::run
