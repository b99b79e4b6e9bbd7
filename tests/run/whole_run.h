#pragma once
// A whole run over a folder as the window and the batch command make it: the records of its
// pages, the end of the run (lists merged, files of one invoice joined, checks, workbook) and
// where the workbook went.

#include <filesystem>
#include <vector>

#include "parser/invoice_fields.h"
#include "run/run_end.h"

namespace tessavel::testing {

struct WholeRun {
    std::vector<parser::InvoiceRecord> records;
    run::RunClose close;
    std::filesystem::path workbook;  ///< empty when the run did not end
};

/// Runs the real recognition over `folder`, converting its documents; a run that fails is the
/// test's failure.
WholeRun run_whole(const std::filesystem::path& folder);

}  // namespace tessavel::testing
