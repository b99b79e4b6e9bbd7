// tessavel-batch: the window's recognition run without a window, for scripts and servers.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "app/std_output.h"
#include "app/utf8_args.h"
#include "common/fixed_names.h"
#include "common/join_lines.h"
#include "common/utf8_path.h"
#include "app/batch/batch_options.h"
#include "app/batch/jsonl_writer.h"
#include "app/batch/progress_printer.h"
#include "checks/check_records.h"
#include "run/recognition_run.h"
#include "run/run_end.h"
#include "run/start_check.h"
#include "run/status_texts.h"

namespace tessavel::batch {

namespace {

// Scripts act on these codes, and usage_text() promises the same meanings. A bad command line, a
// missing folder and a run that broke off share EXIT_FAILED.
constexpr int EXIT_WRITTEN = 0;
constexpr int EXIT_NOTHING = 1;
constexpr int EXIT_FAILED = 2;

// The window's text points at its check box; the command line names the option as it was given.
std::string _only_documents_text(const std::string& kinds, const std::string& no_convert_option) {
    return "该文件夹里只有 " + kinds + "：不加 " + no_convert_option + " 再运行一次，" + kinds + " 就会转成图片后识别";
}

// Standard error is tested rather than standard output because the progress goes there: with the
// results redirected to a file, the bar is still redrawn on the terminal.
bool _stderr_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

int _terminal_width() {
#ifndef _WIN32
    winsize size{};
    // A terminal may report zero columns; that, a failed call and Windows, where no size is asked
    // for, all end in 80.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#endif
    return 80;
}

using app::write_standard_error;
using app::write_standard_output;

// The caller picks the stream by passing write_standard_output or write_standard_error. The joined
// lines go out in one call with a closing newline.
void _print_lines(void (*write)(std::string_view), const std::vector<std::string>& lines) {
    write(join_lines(lines) + "\n");
}

// What the messages of one run leave behind. With neither done nor failure set the run gave no
// verdict, and _run_batch treats that as a failure too.
struct RunOutcome {
    std::vector<parser::InvoiceRecord> records;
    std::optional<run::DoneMessage> done;
    std::optional<std::string> failure;
};

RunOutcome _recognise(const run::StartCheck& check, const BatchOptions& options) {
    const bool terminal = _stderr_is_terminal();
    ProgressPrinter printer(write_standard_error, terminal, terminal ? _terminal_width() : 80);
    RunOutcome outcome;
    // The lambda refers to printer and outcome on this stack frame, so it must not be called after
    // _recognise returns. Records are kept in order of arrival; their position is what ties
    // findings to them later.
    const auto on_message = [&](run::RunMessage message) {
        std::visit(run::Overloaded{
                       [&](run::StageMessage& m) { printer.stage(m.text); },
                       [&](run::PrepMessage& m) { printer.prepared(run::prep_status(*m.prep, m.n)); },
                       [&](run::RowMessage& m) { outcome.records.push_back(std::move(m.record)); },
                       [&](run::ProgressMessage& m) { printer.image_done(m.i, m.n, m.name); },
                       [&](run::DoneMessage& m) { outcome.done = std::move(m); },
                       [&](run::FailedMessage& m) { outcome.failure = std::move(m.text); },
                   },
                   message);
    };
    run::run_recognition(check, options.convert_documents, on_message);
    // Closes an open bar before the caller prints, so that an error text does not land on the
    // bar's line.
    printer.finish();
    return outcome;
}

int _run_batch(const BatchOptions& options) {
    const run::StartCheck check = run::check_start(options.folder, options.convert_documents);
    if (check.verdict == run::StartVerdict::no_folder) {
        write_standard_error(check.text + "：" + options.folder + "\n");
        return EXIT_FAILED;
    }
    if (check.verdict == run::StartVerdict::nothing_to_do) {
        write_standard_output((check.only_documents.empty()
                                   ? check.text
                                   : _only_documents_text(check.only_documents, options.no_convert_option)) +
                              "\n");
        return EXIT_NOTHING;
    }
    std::optional<JsonlWriter> jsonl;
    // Opened before the run starts: a target that cannot be written throws here, before any time
    // goes into recognition. A return or exception ahead of commit() leaves it to the destructor
    // to remove the temporary file.
    if (options.jsonl) jsonl.emplace(path_from_utf8(*options.jsonl), check.folder);

    RunOutcome outcome = _recognise(check, options);
    if (outcome.failure || !outcome.done) {
        write_standard_error("识别中断：" + outcome.failure.value_or("未知错误") + "\n");
        return EXIT_FAILED;
    }
    // The records written are those the end of the run merged and checked.
    const run::RunClose close = run::close_run(*outcome.done, outcome.records);
    if (jsonl) {
        // Findings are looked up by index into outcome.records, so this loop has to come after
        // close_run and must not reorder the records.
        for (std::size_t i = 0; i < outcome.records.size(); ++i) {
            jsonl->write(outcome.records[i], checks::findings_of(close.findings, i));
        }
        // Committed before the kind of ending is looked at, so the JSON lines are kept even when
        // the workbook could not be written.
        jsonl->commit();
    }
    const run::RunEnd& end = close.end;
    switch (end.kind) {
    case run::RunEndKind::no_image: _print_lines(write_standard_output, end.lines); return EXIT_NOTHING;
    case run::RunEndKind::write_failed: _print_lines(write_standard_error, end.lines); return EXIT_FAILED;
    case run::RunEndKind::written: _print_lines(write_standard_output, end.lines); return EXIT_WRITTEN;
    }
    // Reached just for a kind outside the three above, which then counts as a failure.
    return EXIT_FAILED;
}

}  // namespace

}  // namespace tessavel::batch

int main(int argc, char** argv) {
    using namespace tessavel::batch;
    try {
        std::vector<std::string> args = tessavel::app::utf8_arguments(argc, argv);
        args.erase(args.begin());  // the program's own path
        const BatchOptions options = parse_batch_args(args);
        // Help wins when both help and version are asked for; the parser lets either through
        // without a folder.
        if (options.help) {
            write_standard_output(usage_text());
            return EXIT_WRITTEN;
        }
        if (options.version) {
            write_standard_output("tessavel-batch " + std::string(tessavel::VERSION) + "\n");
            return EXIT_WRITTEN;
        }
        return _run_batch(options);
    } catch (const UsageError& e) {
        // UsageError derives from std::exception, so its handler has to stand first: the general
        // one would catch it and leave out the usage text.
        write_standard_error(std::string(e.what()) + "\n\n" + usage_text());
        return EXIT_FAILED;
    } catch (const std::exception& e) {
        write_standard_error(std::string(e.what()) + "\n");
        return EXIT_FAILED;
    }
}
