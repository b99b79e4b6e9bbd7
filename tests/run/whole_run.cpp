/*
 * Runs the recognition synchronously in the test, sorting its messages by type: records are moved
 * into the result and the done message is kept for closing the run. A failure message becomes a
 * non-fatal test failure.
 */
#include "tests/run/whole_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>

#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "run/recognition_run.h"

namespace tessavel::testing {

WholeRun run_whole(const std::filesystem::path& folder) {
    WholeRun run;
    std::optional<run::DoneMessage> done;
    run::run_recognition(run::check_start(path_to_utf8(folder), true), true, [&](run::RunMessage m) {
        if (auto* row = std::get_if<run::RowMessage>(&m)) run.records.push_back(std::move(row->record));
        if (auto* d = std::get_if<run::DoneMessage>(&m)) done = std::move(*d);
        if (auto* failed = std::get_if<run::FailedMessage>(&m)) ADD_FAILURE() << failed->text;
    });
    // Without a done message the records gathered so far are returned, with `workbook` empty.
    if (!done) return run;
    run.close = run::close_run(*done, run.records);
    run.workbook = done->work / path_from_utf8(OUT_XLSX);
    return run;
}

}  // namespace tessavel::testing
