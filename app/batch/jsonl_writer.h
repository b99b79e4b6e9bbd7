#pragma once
// The --jsonl file: one JSON object per record, under a temporary name until the run ends.
// A target that is no regular file (a pipe, a terminal, /dev/null) is written directly: a
// rename would put a plain file in place of the device.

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
    /// Opens a temporary file beside `final_path`, or `final_path` itself when it exists and is
    /// no regular file. Throws IoError.
    explicit JsonlWriter(std::filesystem::path final_path);
    JsonlWriter(const JsonlWriter&) = delete;
    JsonlWriter& operator=(const JsonlWriter&) = delete;
    /// Removes the temporary file unless commit() has put it in place.
    ~JsonlWriter();

    /// Appends one line. Throws IoError.
    void write(const parser::InvoiceRecord& record, std::span<const checks::Finding> findings);
    /// Renames the temporary file onto the final name (closes a direct target). Throws IoError.
    void commit();

private:
    std::filesystem::path final_path_;
    std::filesystem::path temp_path_;
    std::ofstream out_;
    bool direct_ = false;
    bool committed_ = false;
};

}  // namespace tessavel::batch
