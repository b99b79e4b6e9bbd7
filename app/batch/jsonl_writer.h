#pragma once
// The --jsonl file: one JSON object per record, under a temporary name until the run ends.
// A link is written through: the temporary name stands beside the file the link leads to, and
// the link stays. A target that is no regular file (a pipe, a terminal, /dev/null) is written
// directly: a rename would put a plain file in place of the device.

#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "checks/finding.h"
#include "parser/invoice_fields.h"

namespace tessavel::batch {

/// One record as a single-line JSON object: file, invoice_no, date, buyer, seller, total
/// (null when absent), items [{name, qty, amount}], ok, reason, and the findings of its
/// checks [{check, note}].
std::string record_json(const parser::InvoiceRecord& record, std::span<const checks::Finding> findings);

class JsonlWriter {
public:
    /// Opens a temporary file beside the file `final_path` names (through its links), or that
    /// file itself when it exists and is no regular file. Refuses, naming `final_path`, a
    /// folder and a file in `chosen_folder` (the folder being recognised, whose files are never
    /// changed; empty for none). First removes the temporary files that runs killed before
    /// their end left beside it. Throws IoError.
    explicit JsonlWriter(std::filesystem::path final_path, const std::filesystem::path& chosen_folder = {});
    JsonlWriter(const JsonlWriter&) = delete;
    JsonlWriter& operator=(const JsonlWriter&) = delete;
    /// Removes the temporary file unless commit() has put it in place.
    ~JsonlWriter();

    /// Appends one line. Throws IoError.
    void write(const parser::InvoiceRecord& record, std::span<const checks::Finding> findings);
    /// Renames the temporary file onto the final name (closes a direct target). Throws IoError.
    void commit();

private:
    std::filesystem::path final_path_;  // as given, for messages
    bool direct_ = false;
    std::filesystem::path target_;  // the file written, at the end of final_path_'s links
    std::filesystem::path temp_path_;
    std::ofstream out_;
    bool committed_ = false;
};

}  // namespace tessavel::batch
