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
#include "run/goods_list_merge.h"
#include "checks/check_records.h"
#include "run/recognition_run.h"
#include "run/run_end.h"
#include "run/start_check.h"
#include "run/status_texts.h"

namespace tessavel::batch {

namespace {

constexpr int EXIT_WRITTEN = 0;
constexpr int EXIT_NOTHING = 1;
constexpr int EXIT_FAILED = 2;

// The window's text points at its check box; the command line has an option instead.
std::string _only_documents_text(const std::string& kinds) {
    return "该文件夹里只有 " + kinds + "：不加 --no-pdf 再运行一次，" + kinds + " 就会转成图片后识别";
}

bool stderr_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

int terminal_width() {
#ifndef _WIN32
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#endif
    return 80;
}

using app::write_standard_error;
using app::write_standard_output;

void print_lines(void (*write)(std::string_view), const std::vector<std::string>& lines) {
    write(join_lines(lines) + "\n");
}

struct RunOutcome {
    std::vector<parser::InvoiceRecord> records;
    std::optional<run::DoneMessage> done;
    std::optional<std::string> failure;
};

RunOutcome recognise(const run::StartCheck& check, const BatchOptions& options) {
    const bool terminal = stderr_is_terminal();
    ProgressPrinter printer(write_standard_error, terminal, terminal ? terminal_width() : 80);
    RunOutcome outcome;
    const auto on_message = [&](run::RunMessage message) {
        if (auto* m = std::get_if<run::StageMessage>(&message)) {
            printer.stage(m->text);
        } else if (auto* m = std::get_if<run::PrepMessage>(&message)) {
            printer.prepared(run::prep_status(*m->prep, m->n));
        } else if (auto* m = std::get_if<run::RowMessage>(&message)) {
            outcome.records.push_back(std::move(m->record));
        } else if (auto* m = std::get_if<run::ProgressMessage>(&message)) {
            printer.image_done(m->i, m->n, m->name);
        } else if (auto* m = std::get_if<run::DoneMessage>(&message)) {
            outcome.done = std::move(*m);
        } else if (auto* m = std::get_if<run::FailedMessage>(&message)) {
            outcome.failure = std::move(m->text);
        }
    };
    run::run_recognition(check, options.use_pdf, on_message);
    printer.finish();
    return outcome;
}

int run_batch(const BatchOptions& options) {
    const run::StartCheck check = run::check_start(options.folder, options.use_pdf);
    if (check.verdict == run::StartVerdict::no_folder) {
        write_standard_error(check.text + "：" + options.folder + "\n");
        return EXIT_FAILED;
    }
    if (check.verdict == run::StartVerdict::nothing_to_do) {
        write_standard_output((check.only_documents.empty() ? check.text : _only_documents_text(check.only_documents)) +
                              "\n");
        return EXIT_NOTHING;
    }
    std::optional<JsonlWriter> jsonl;
    if (options.jsonl) jsonl.emplace(path_from_utf8(*options.jsonl));

    RunOutcome outcome = recognise(check, options);
    if (outcome.failure || !outcome.done) {
        write_standard_error("识别中断：" + outcome.failure.value_or("未知错误") + "\n");
        return EXIT_FAILED;
    }
    // The lists of goods go into their invoices first: the folder checks and the records
    // written see the merged invoices. The lines are written once the run is over.
    run::merge_goods_lists(outcome.records);
    const std::vector<checks::Finding> findings = run::check_run(outcome.records);
    if (jsonl) {
        for (std::size_t i = 0; i < outcome.records.size(); ++i) {
            jsonl->write(outcome.records[i], checks::findings_of(findings, i));
        }
        jsonl->commit();
    }
    const run::DoneMessage& done = *outcome.done;
    const run::RunEnd end = run::finish_run(done.work, *done.prep, done.n, outcome.records, findings, [&] {
        return run::export_records(outcome.records, findings, done.work);
    });
    switch (end.kind) {
    case run::RunEndKind::no_image: print_lines(write_standard_output, end.lines); return EXIT_NOTHING;
    case run::RunEndKind::write_failed: print_lines(write_standard_error, end.lines); return EXIT_FAILED;
    case run::RunEndKind::written: print_lines(write_standard_output, end.lines); return EXIT_WRITTEN;
    }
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
        if (options.help) {
            write_standard_output(usage_text());
            return EXIT_WRITTEN;
        }
        if (options.version) {
            write_standard_output("tessavel-batch " + std::string(tessavel::VERSION) + "\n");
            return EXIT_WRITTEN;
        }
        return run_batch(options);
    } catch (const UsageError& e) {
        write_standard_error(std::string(e.what()) + "\n\n" + usage_text());
        return EXIT_FAILED;
    } catch (const std::exception& e) {
        write_standard_error(std::string(e.what()) + "\n");
        return EXIT_FAILED;
    }
}
